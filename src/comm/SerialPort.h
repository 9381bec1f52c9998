// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/LineErrorCounts.h"
#include "comm/SerialSettings.h"

namespace corvix {

// One serial device opened exclusively and set to raw 8-bit transfer with the given line
// settings and handshake. Every transfer ends by its deadline: the descriptor is
// non-blocking and waits happen in poll().
class SerialPort {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Raw 8-bit transfer with line's data bits, parity, stop bits, handshake and speed; a
    // speed without a standard constant is left at 38400 for setCustomBaudRate. False when
    // the data bits cannot be expressed.
    static bool applyLineSettings(termios& settings, const SerialSettings& line);

    // Closes what was open first. False when the device is missing, held by another
    // program, not a terminal, or refuses the settings; the port stays closed then.
    bool open(const std::string& path, const SerialSettings& settings);
    // The errno of the last open that failed (EWOULDBLOCK: another program holds the port).
    int openError() const { return m_openError; }
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }

    // Throws away what was received and not yet read.
    void purgeInput();
    // The count of bytes written, all of them unless the deadline passed or the line failed.
    size_t write(const void* bytes, size_t length, Deadline deadline);
    // False when no byte arrived by the deadline or the line failed.
    bool readByte(uint8_t& byte, Deadline deadline);
    // None when the device keeps no error counters (a pseudo-terminal, for one).
    std::optional<LineErrorCounts> lineErrorCounts() const;

private:
    bool waitFor(short events, Deadline deadline) const;

    int m_fd = -1;
    int m_openError = 0;
    bool m_countsErrors = false;
};

}  // namespace corvix
