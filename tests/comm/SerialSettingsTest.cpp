// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "comm/LineErrorCounts.h"
#include "comm/SerialSettings.h"

namespace corvix {
namespace {

// rebuilt is the canonical text that text() must produce.
struct SettingsCase {
    const char* text;
    int baudRate;
    int dataBits;
    int parity;
    int stopBits;
    bool xonXoff;
    const char* rebuilt;
};

class SerialSettingsTest : public testing::TestWithParam<SettingsCase> {};

// Parsing the rebuilt text again must give the same text, so canonical output is a fixed point.
TEST_P(SerialSettingsTest, ParsesAndRebuildsTheCanonicalText) {
    const SettingsCase& c = GetParam();
    SerialSettings settings = SerialSettings::parse(c.text);
    EXPECT_EQ(settings.baudRate, c.baudRate);
    EXPECT_EQ(settings.dataBits, c.dataBits);
    EXPECT_EQ(settings.parity, c.parity);
    EXPECT_EQ(settings.stopBits, c.stopBits);
    EXPECT_EQ(settings.xonXoff, c.xonXoff);
    EXPECT_EQ(settings.text(), c.rebuilt);
    EXPECT_EQ(SerialSettings::parse(settings.text()).text(), c.rebuilt);
}

// Short aliases keep each table row on one line.
constexpr int N = SerialSettings::kNoParity;
constexpr int O = SerialSettings::kOddParity;
constexpr int E = SerialSettings::kEvenParity;
constexpr int kOne = SerialSettings::kOneStopBit;
constexpr int kOneAndHalf = SerialSettings::kOneAndHalfStopBits;
constexpr int kTwo = SerialSettings::kTwoStopBits;

// "300, 7, Even, 2, X" shows that spaces, whole parity words and uppercase X are accepted. "x"
// alone keeps every default and turns XON/XOFF on. Fields that fail to parse, such as "fast",
// empty, "Mark" or "3", fall back to defaults. "1.50" is not taken as 1.5, so it gives one stop
// bit.
INSTANTIATE_TEST_SUITE_P(
    Texts, SerialSettingsTest,
    testing::Values(SettingsCase{"9600,7,E,2,x", 9600, 7, E, kTwo, true, "9600,7,E,2,x"},
                    SettingsCase{"", 19200, 8, N, kOne, false, "19200,8,N,1"},
                    SettingsCase{"19200,8,N,1", 19200, 8, N, kOne, false, "19200,8,N,1"},
                    SettingsCase{"4800,8,O,1.5", 4800, 8, O, kOneAndHalf, false, "4800,8,O,1.5"},
                    SettingsCase{"300, 7, Even, 2, X", 300, 7, E, kTwo, true, "300,7,E,2,x"},
                    SettingsCase{"1200,8,odd", 1200, 8, O, kOne, false, "1200,8,O,1"},
                    SettingsCase{"2400", 2400, 8, N, kOne, false, "2400,8,N,1"},
                    SettingsCase{"x", 19200, 8, N, kOne, true, "19200,8,N,1,x"},
                    SettingsCase{"fast,,Mark,3", 19200, 8, N, kOne, false, "19200,8,N,1"},
                    SettingsCase{"14400,8,N,1.50", 14400, 8, N, kOne, false, "14400,8,N,1"}));

// later holds the counters read after a transfer and is compared against a fixed earlier reading.
struct LineErrorCase {
    LineErrorCounts later;
    LineErrorCounts::Kind kind;
};

class LineErrorCountsTest : public testing::TestWithParam<LineErrorCase> {};

// Against all-3 counters, a rise only in the first, second or fifth counter gives kOverrun, and a
// rise only in the third or fourth gives kOther. When both kinds rise, kOverrun wins, and no
// change gives kNone.
TEST_P(LineErrorCountsTest, LostBytesOutrankOtherErrors) {
    const LineErrorCounts earlier{3, 3, 3, 3, 3};
    EXPECT_EQ(GetParam().later.since(earlier), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Counters, LineErrorCountsTest,
                         testing::Values(LineErrorCase{{3, 3, 3, 3, 3}, LineErrorCounts::kNone},
                                         LineErrorCase{{4, 3, 3, 3, 3}, LineErrorCounts::kOverrun},
                                         LineErrorCase{{3, 4, 3, 3, 3}, LineErrorCounts::kOverrun},
                                         LineErrorCase{{3, 3, 3, 3, 4}, LineErrorCounts::kOverrun},
                                         LineErrorCase{{3, 3, 4, 3, 3}, LineErrorCounts::kOther},
                                         LineErrorCase{{3, 3, 3, 4, 3}, LineErrorCounts::kOther},
                                         LineErrorCase{{3, 3, 4, 4, 4},
                                                       LineErrorCounts::kOverrun}));

}  // namespace
}  // namespace corvix
