// SPDX-License-Identifier: MIT
#include "waveform/NumberText.h"

#include <algorithm>
#include <charconv>

namespace corvix {

namespace {

constexpr int kDefaultPrecision = 6;

}  // namespace

size_t NumberText::general(char* out, double value, int precision, bool upper) {
    if (precision < 0) {
        precision = kDefaultPrecision;
    }
    precision = std::clamp(precision, 1, kMaxPrecision);
    char* end =
        std::to_chars(out, out + precision + 16, value, std::chars_format::general, precision).ptr;
    if (upper) {
        // Only the exponent's 'e' and the letters of "inf" and "nan" can be lower case.
        for (char* c = out; c != end; ++c) {
            if (*c >= 'a' && *c <= 'z') {
                *c = static_cast<char>(*c - 'a' + 'A');
            }
        }
    }
    return static_cast<size_t>(end - out);
}

size_t NumberText::integer(char* out, int value) {
    return static_cast<size_t>(std::to_chars(out, out + kIntegerRoom, value).ptr - out);
}

}  // namespace corvix
