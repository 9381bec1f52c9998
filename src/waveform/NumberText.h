// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace corvix {

// Number formatting that gives exactly the text of the C library's printf conversions, only
// faster: the export writes millions of numbers, and the C++ standard requires std::to_chars
// with a precision to give printf's digits for the same precision.
class NumberText {
public:
    // Room that general() needs at most for a precision of up to kMaxPrecision.
    static constexpr int kMaxPrecision = 800;
    static constexpr size_t kRoom = kMaxPrecision + 16;
    static constexpr size_t kIntegerRoom = 12;

    // "%.*g" with precision, or "%.*G" when upper. A negative precision means printf's default
    // of 6 and 0 means 1, as in printf; above kMaxPrecision every double prints the same, since
    // none has that many significant digits. out needs precision + 16 characters of room.
    static size_t general(char* out, double value, int precision, bool upper);

    // The longest text general() gives for a precision from 1 to kMaxPrecision: a sign, the
    // digits, the point and an exponent of up to three digits ("-1.23457E-308").
    static constexpr size_t longest(int precision) { return static_cast<size_t>(precision) + 7; }

    // "%d"; out needs kIntegerRoom characters.
    static size_t integer(char* out, int value);
};

}  // namespace corvix
