// SPDX-License-Identifier: MIT
#pragma once

#include <istream>
#include <ostream>

namespace corvix {

class DeviceLink;

// The terminal without a window, for corvix-cli: what the instrument sends back is written to
// out, as text or as the hex dump, until it has been quiet for quietMs.
constexpr int kDefaultQuietMs = 500;

// Each line of lines is treated exactly as a line typed in the terminal and sent with Enter,
// '<' and '>' included. False when a line could not be sent.
bool runTerminalScript(DeviceLink& link, std::istream& lines, std::ostream& out, bool hex,
                       int quietMs = kDefaultQuietMs);

// Runs macro n (1 to 8) of the profile as the terminal's macro button does. False when there
// is no macro n.
bool runTerminalMacro(DeviceLink& link, int n, std::ostream& out, bool hex,
                      int quietMs = kDefaultQuietMs);

}  // namespace corvix
