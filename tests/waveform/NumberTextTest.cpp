// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "waveform/NumberText.h"

namespace corvix {
namespace {

// Reference text from the C library's %g or %G conversion, cut to kRoom - 1 characters if it were
// ever longer.
std::string viaPrintf(double value, int precision, bool upper) {
    char text[NumberText::kRoom];
    std::snprintf(text, sizeof text, upper ? "%.*G" : "%.*g", precision, value);
    return text;
}

// The count general returns is taken as the text's length, so nothing after it in the buffer is
// read.
std::string viaNumberText(double value, int precision, bool upper) {
    char text[NumberText::kRoom];
    return std::string(text, NumberText::general(text, value, precision, upper));
}

// Hand-picked values cover signed zeros, ties at rounding digits, the powers of ten where %g
// switches between fixed and exponent form, the largest, smallest and subnormal doubles, and
// infinities and NaNs of both signs.
std::vector<double> valueTable() {
    std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        0.1,
        0.25,
        1.25,
        1.75,
        2.25,
        -2.5,
        9.5,
        99.5,
        999999.5,
        9999995,
        0.00001,
        0.0001,
        0.000123456789,
        123456.5,
        1234567,
        1e15,
        1e16,
        1e17,
        1e21,
        1e22,
        1e23,
        123456789012345678.0,
        0.999999,
        0.9999995,
        9.9999995,
        99999.95,
        1e-5,
        9.99999e-5,
        9.999995e-5,
        -128.5,
        127.49609375,
        -0.49609375,
        -0.50390625,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        2.2250738585072009e-308,
        4.9406564584124654e-324,
        1e-300,
        1e300,
        1.7976931348623157e308,
        5e-324,
        0x1.fffffffffffffp-1,
        0x1p-1022,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        static_cast<double>(FLT_MAX),
        static_cast<double>(FLT_MIN),
        static_cast<double>(0.1f),
    };
    // Every ADC count of a typical scale, and random bit patterns over the whole range.
    for (int count = -32768; count <= 32767; count += 7) {
        // A step of 7 visits 9,363 counts across the 16-bit range, each scaled twice: once with a
        // decimal gain and once with float-rounded constants.
        values.push_back(count * (0.2 / 6400.0) - 0.013);
        values.push_back(count * static_cast<double>(7.8125e-3f) - static_cast<double>(0.1f));
    }
    // A fixed seed gives the same random values on every run, so a failure repeats.
    std::mt19937_64 random(20240307);
    for (int i = 0; i < 200000; ++i) {
        // Random 64-bit patterns reach every exponent, subnormals and NaN payloads, which an
        // arithmetic sequence would not.
        values.push_back(std::bit_cast<double>(random()));
    }
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<double>(i % 4096) * 1e-6 + (i / 4096) * 2.5e-4 - 5e-4);
    }
    // Time columns as the export writes them: a trigger offset and a sample interval, across
    // decades and through zero, where rounding to the precision meets its halves most often.
    struct TimeBase {
        double offset;
        double interval;
    };
    for (TimeBase base : {TimeBase{-5e-3, 1e-9}, TimeBase{-2.5e-6, 2e-10}, TimeBase{0, 0.5},
                          TimeBase{-1.25, 1.25e-3}, TimeBase{1e3, 4e-5}}) {
        for (int i = 0; i < 20000; ++i) {
            values.push_back(static_cast<double>(i * 997) * base.interval + base.offset);
        }
    }
    return values;
}

TEST(NumberTextTest, GeneralIsByteIdenticalToPrintf) {
    std::vector<double> values = valueTable();
    size_t compared = 0;
    // Precision 6 is the %g default; 25 and 40 ask for more digits than a double's 17 meaningful
    // ones, so printf's exact binary expansion is compared as well.
    for (int precision : {6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 15, 16, 17, 18, 25, 40}) {
        for (bool upper : {true, false}) {
            for (double value : values) {
                std::string text = viaNumberText(value, precision, upper);
                ASSERT_EQ(text, viaPrintf(value, precision, upper))
                    << std::hexfloat << value << " precision " << precision;
                // longest must bound the text for every value at that precision.
                ASSERT_LE(text.size(), NumberText::longest(precision)) << text;
                ++compared;
            }
        }
    }
    // About 339 thousand values meet 34 precision and case pairs, over eleven million comparisons;
    // the floor catches a shrunken table or a loop that stops early.
    EXPECT_GT(compared, 7000000u);
}

// printf treats a negative precision as 6 and zero as 1 for %g; large precisions are compared with
// printf's text as cut by the kRoom buffer.
TEST(NumberTextTest, OutOfRangePrecisionsBehaveAsInPrintf) {
    for (double value : {0.1, -1234.5678, 5e-324, 1.7976931348623157e308, 1.0 / 3.0}) {
        for (int precision : {-100, -1, 0, 100, 350, 767, 800, 5000}) {
            EXPECT_EQ(viaNumberText(value, precision, false), viaPrintf(value, precision, false))
                << value << " precision " << precision;
        }
    }
}

TEST(NumberTextTest, IntegerIsByteIdenticalToPrintf) {
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int.
    for (int value : {0, 1, -1, 9, 10, -128, 127, -32768, 32767, 2147483647, -2147483647 - 1}) {
        char text[NumberText::kIntegerRoom];
        char expected[NumberText::kIntegerRoom];
        std::snprintf(expected, sizeof expected, "%d", value);
        EXPECT_EQ(std::string(text, NumberText::integer(text, value)), expected);
    }
}

}  // namespace
}  // namespace corvix
