// SPDX-License-Identifier: MIT
#include "waveform/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace corvix {

namespace {

constexpr int kDefaultPrecision = 6;

// The short route scales the value by a power of ten and rounds once. Powers up to 10^22 are
// exact doubles; up to 12 digits, the scaling's error stays below kTieMargin, so only a value
// within that of a half needs the exact conversion.
constexpr int kShortPrecision = 12;
constexpr int kExactPowers = 23;
constexpr double kTieMargin = 1e-3;

constexpr std::array<double, kExactPowers> powersOfTen() {
    std::array<double, kExactPowers> powers{};
    double power = 1;
    for (double& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}

constexpr std::array<double, kExactPowers> kPowers = powersOfTen();

constexpr std::array<char, 200> digitPairs() {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

constexpr std::array<char, 200> kDigitPairs = digitPairs();

// The decimal exponent of a normal, positive double's leading digit, near enough: the binary
// exponent times log10(2), in fixed point.
int decimalExponentGuess(double magnitude) {
    const auto binary = static_cast<int>((std::bit_cast<uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
    return (binary * 78913) >> 18;
}

// The precision's leading digits of magnitude, rounded to nearest, and the decimal exponent
// of the first; false when the short route cannot be sure of the rounding.
bool roundedDigits(double magnitude, int precision, uint64_t& digits, int& exponent) {
    int guess = decimalExponentGuess(magnitude);
    const double upper = kPowers[static_cast<size_t>(precision)];
    const double lower = kPowers[static_cast<size_t>(precision - 1)];
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int shift = precision - 1 - guess;
        if (shift >= kExactPowers || -shift >= kExactPowers) {
            return false;
        }
        const double scaled = shift >= 0 ? magnitude * kPowers[static_cast<size_t>(shift)]
                                         : magnitude / kPowers[static_cast<size_t>(-shift)];
        if (scaled >= upper || scaled < lower) {
            guess += scaled >= upper ? 1 : -1;
            continue;
        }
        const auto whole = static_cast<uint64_t>(scaled);
        const double fraction = scaled - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) < kTieMargin) {
            return false;
        }
        digits = whole + (fraction > 0.5 ? 1 : 0);
        exponent = guess;
        if (static_cast<double>(digits) == upper) {
            digits /= 10;
            ++exponent;
        }
        return true;
    }
    return false;
}

// The precision's digits of value, leading zeros included, two at a time.
void writeDigits(char* text, uint64_t value, int precision) {
    int at = precision;
    while (at >= 2) {
        const size_t pair = 2 * static_cast<size_t>(value % 100);
        value /= 100;
        at -= 2;
        text[at] = kDigitPairs[pair];
        text[at + 1] = kDigitPairs[pair + 1];
    }
    if (at == 1) {
        text[0] = static_cast<char>('0' + value % 10);
    }
}

char* writeExponent(char* out, int exponent, bool upper) {
    *out++ = upper ? 'E' : 'e';
    *out++ = exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude >= 100) {
        *out++ = static_cast<char>('0' + magnitude / 100);
        magnitude %= 100;
    }
    *out++ = static_cast<char>('0' + magnitude / 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

constexpr std::array<uint64_t, kShortPrecision + 1> integerPowersOfTen() {
    std::array<uint64_t, kShortPrecision + 1> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}

constexpr std::array<uint64_t, kShortPrecision + 1> kIntegerPowers = integerPowersOfTen();

// printf's "%g" layout of count digits: fixed for exponents from -4 to below the precision,
// else scientific, without trailing zeros after the point. The digits go straight to their
// places, as the number texts are short and copying them about would cost more than making
// them.
char* layOut(char* out, uint64_t digits, int precision, int exponent, bool upper) {
    int count = precision;
    while (count > 1 && digits % 10 == 0) {
        digits /= 10;
        --count;
    }
    if (exponent < -4 || exponent >= precision) {
        const uint64_t rest = kIntegerPowers[static_cast<size_t>(count - 1)];
        *out++ = static_cast<char>('0' + digits / rest);
        if (count > 1) {
            *out++ = '.';
            writeDigits(out, digits % rest, count - 1);
            out += count - 1;
        }
        return writeExponent(out, exponent, upper);
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            *out++ = '0';
        }
        writeDigits(out, digits, count);
        return out + count;
    }
    const int whole = exponent + 1;
    if (count <= whole) {
        writeDigits(out, digits * kIntegerPowers[static_cast<size_t>(whole - count)], whole);
        return out + whole;
    }
    const uint64_t fraction = kIntegerPowers[static_cast<size_t>(count - whole)];
    writeDigits(out, digits / fraction, whole);
    out += whole;
    *out++ = '.';
    writeDigits(out, digits % fraction, count - whole);
    return out + (count - whole);
}

// "%.*g" without the general conversion, for the common case: a normal, non-zero value and
// up to kShortPrecision digits. 0 when the value needs the general conversion.
size_t shortGeneral(char* out, double value, int precision, bool upper) {
    uint64_t digits = 0;
    int exponent = 0;
    if (precision > kShortPrecision || !std::isnormal(value) ||
        !roundedDigits(std::fabs(value), precision, digits, exponent)) {
        return 0;
    }
    char* end = out;
    if (value < 0) {
        *end++ = '-';
    }
    end = layOut(end, digits, precision, exponent, upper);
    return static_cast<size_t>(end - out);
}

}  // namespace

size_t NumberText::general(char* out, double value, int precision, bool upper) {
    if (precision < 0) {
        precision = kDefaultPrecision;
    }
    precision = std::clamp(precision, 1, kMaxPrecision);
    if (size_t length = shortGeneral(out, value, precision, upper); length > 0) {
        return length;
    }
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
