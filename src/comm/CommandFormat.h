// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// Remote commands are formatted into a buffer of this many characters; a longer command is
// cut at kCommandBufferSize - 1 characters.
constexpr int kCommandBufferSize = 8192;

// printf-style formatting of a remote command, checked at compile time:
//   link.WriteString(formatCommand("$$SY_FP %d,%d", code, 1));
std::string formatCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvix
