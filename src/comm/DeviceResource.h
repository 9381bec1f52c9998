// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace corvix {

// Where an instrument is, as people type it on a command line:
//   net:HOST[:PORT]  serial:PORT[,SETTINGS]  gpib:BOARD:ADDRESS  active
// and the VISA forms TCPIP0::HOST::INSTR, GPIB0::ADDRESS::INSTR, ASRL/dev/ttyUSB0::INSTR.
struct DeviceResource {
    bool active = false;  // the profile's active device; the other fields are unused
    int busKind = 0;
    std::string address;
    std::string auxSettings;

    // Nothing when the text is not a resource; error then says why.
    static std::optional<DeviceResource> parse(const std::string& text, std::string& error);
};

}  // namespace corvix
