// SPDX-License-Identifier: MIT
#include "comm/CommandFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "shell/ClassicNumbers.h"

namespace corvix {

std::string_view limitCommand(std::string_view command) {
    return command.substr(0, kLongestCommand);
}

std::string formatCommand(const char* format, ...) {
    ClassicNumbers classic;
    // Room for one character more than a command may hold, so that the cut is limitCommand's.
    char buffer[kLongestCommand + 2];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        return {};
    }
    size_t formatted = std::min(static_cast<size_t>(length), sizeof buffer - 1);
    return std::string(limitCommand(std::string_view(buffer, formatted)));
}

}  // namespace corvix
