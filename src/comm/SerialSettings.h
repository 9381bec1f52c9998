// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace corvix {

// The line settings of an RS232 link, kept in the device list as a text such as
// "19200,8,N,1" or "9600,7,E,2,x": baud rate, data bits, parity, stop bits, and an "x" for
// XON/XOFF instead of hardware handshake.
struct SerialSettings {
    enum Parity { kNoParity = 0, kOddParity = 1, kEvenParity = 2 };
    enum StopBits { kOneStopBit = 0, kOneAndHalfStopBits = 1, kTwoStopBits = 2 };

    static constexpr const char* kDefaultText = "19200,8,N,1";

    // Missing or unreadable fields take their defaults, so any text gives usable settings.
    static SerialSettings parse(std::string_view text);
    // The canonical form, the one stored after the person edited the address.
    std::string text() const;

    int baudRate = 19200;
    int dataBits = 8;
    int parity = kNoParity;
    int stopBits = kOneStopBit;
    bool xonXoff = false;  // false: hardware (RTS/CTS) handshake
};

}  // namespace corvix
