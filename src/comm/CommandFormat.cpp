// SPDX-License-Identifier: MIT
#include "comm/CommandFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "shell/ClassicNumbers.h"

namespace corvix {

std::string formatCommand(const char* format, ...) {
    ClassicNumbers classic;
    char buffer[kCommandBufferSize];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        return {};
    }
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

}  // namespace corvix
