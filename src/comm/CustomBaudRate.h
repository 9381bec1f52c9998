// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// Sets a baud rate that has no standard termios speed constant (14400, for instance) on an
// open terminal whose other settings are already in place. False when the driver refuses it.
bool setCustomBaudRate(int fd, int baudRate);

}  // namespace corvix
