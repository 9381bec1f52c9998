// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvix {

// The longest remote command. Every kind of link cuts a longer one there, whether
// formatCommand() built it or a person typed it.
constexpr size_t kLongestCommand = 8192;

// The part of a command that goes to the instrument.
std::string_view limitCommand(std::string_view command);

// printf-style formatting of a remote command, checked at compile time:
//   link.WriteString(formatCommand("$$SY_FP %d,%d", code, 1));
std::string formatCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvix
