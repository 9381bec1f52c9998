// SPDX-License-Identifier: MIT
#include "comm/DefiniteLengthBlock.h"

#include <cstdio>

namespace corvix {

std::string blockHeaderText(long count) {
    // Negative or oversized counts give an empty text, which callers such as
    // WriteDefiniteLengthBlock treat as unframeable.
    if (count < 0 || count > kMaxBlockCount) {
        return {};
    }
    char text[kBlockHeaderSize + 1];
    // A count of 42 gives "#9000000042", which is 11 characters plus the NUL.
    std::snprintf(text, sizeof text, "#9%09ld", count);
    return text;
}

bool parseBlockHeader(const uint8_t* bytes, size_t length, long& count) {
    // Only the "#9" form is accepted; headers with any other digit count are rejected.
    if (length < kBlockHeaderSize || bytes[0] != '#' || bytes[1] != '9') {
        return false;
    }
    long value = 0;
    for (size_t i = 2; i < kBlockHeaderSize; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
        // At most nine digits, so the value never exceeds 999,999,999 and fits in a long.
        value = value * 10 + (bytes[i] - '0');
    }
    count = value;
    return true;
}

}  // namespace corvix
