// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <sstream>

#include "support/TestContext.h"
#include "waveform/OtherMakerTrace.h"
#include "waveform/TraceNames.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace corvix {
namespace {

// Only the model and the family are set; every other identification field keeps its default.
IdentificationRecord instrument(const char* model, int family) {
    IdentificationRecord ident;
    ident.model = model;
    ident.modelFamily = family;
    return ident;
}

TEST(TraceNamesTest, TheNamesFollowModelAndFamily) {
    // A function count of 8 adds F1 to F8 after the four channels and the four memories.
    IdentificationRecord newer = instrument("WR6050", kFamilyNewer);
    newer.functionCount = 8;
    EXPECT_THAT(traceNames(newer), ElementsAre("C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4", "F1",
                                               "F2", "F3", "F4", "F5", "F6", "F7", "F8"));
    // More memories than can be read: the list offers the readable ones.
    newer.memoryCount = 8;
    // With no functions, no F names appear, and eight memories still yield only M1 to M4.
    newer.functionCount = 0;
    EXPECT_THAT(traceNames(newer), ElementsAre("C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4"));
    // A model beginning with TDS, with an unknown family, gets the other maker's CH, MATH and REF
    // names.
    EXPECT_THAT(traceNames(instrument("TDS3054", kFamilyUnknown)),
                ElementsAre("CH1", "CH2", "CH3", "CH4", "MATH1", "MATH2", "MATH3", "MATH4", "REF1",
                            "REF2", "REF3", "REF4"));
    // This classic model gets its own list, with MC, MD, EA, EB, FE and FF in place of memories
    // and functions.
    EXPECT_THAT(traceNames(instrument("5864", kFamilyClassic)),
                ElementsAre("C1", "C2", "C3", "C4", "MC", "MD", "EA", "EB", "FE", "FF"));
    std::vector<std::string> classic = {"C1", "C2", "C3", "C4", "M1", "M2",
                                        "M3", "M4", "TA", "TB", "TC", "TD"};
    // "TDS" later in the model text is the maker's own instrument.
    EXPECT_THAT(traceNames(instrument("9354TDS", kFamilyClassic)), ElementsAreArray(classic));
    // An unknown family with a classic model number falls back to the classic names.
    EXPECT_THAT(traceNames(instrument("9354", kFamilyUnknown)), ElementsAreArray(classic));
}

TEST(TraceNamesTest, OnlyMemoriesTakeATraceFile) {
    for (const char* memory : {"M1", "M2", "M3", "M4", "MC", "MD"}) {
        EXPECT_TRUE(isMemoryTraceName(memory)) << memory;
    }
    // A fifth memory, a lowercase name and an empty string are all rejected.
    for (const char* other : {"C1", "M5", "m1", "TA", ""}) {
        EXPECT_FALSE(isMemoryTraceName(other)) << other;
    }
}

TEST(OtherMakerTraceTest, ThePreambleScalesTheSamples) {
    // Three fields are too few: both this text and an empty text fail to parse.
    EXPECT_FALSE(OtherMakerPreamble::parse("1.0E0;2.0E-3;1.0E-6").has_value());
    EXPECT_FALSE(OtherMakerPreamble::parse("").has_value());
    std::optional<OtherMakerPreamble> preamble = OtherMakerPreamble::parse("2.0E0;5.0E-1;1.0E-3;1");
    ASSERT_TRUE(preamble.has_value());

    test::TestContext context;
    // The five bytes make two 16-bit samples; the odd last byte yields no line.
    std::vector<uint8_t> samples = {0x04, 0x00, 0xFE, 0xFF, 0x7F};  // 4, -2 and a stray byte
    // Passing true writes a time column and a value column; passing false, below, writes values
    // only.
    ASSERT_TRUE(writeOtherMakerAscii(samples, *preamble, context.data.file("t.txt"), true, ','));
    // Here 4 becomes 1.0 and -2 becomes -2.0, which matches (count - 2) * 0.5. The times are (i -
    // 1) * 0.001, so the first point sits at -0.001, and printing that float to twelve decimals
    // shows -0.001000000047.
    EXPECT_EQ(context.data.read("t.txt"),
              "-0.001000000047,1.000000000000\r\n0.000000000000,-2.000000000000\r\n");
    ASSERT_TRUE(writeOtherMakerAscii(samples, *preamble, context.data.file("v.txt"), false, ','));
    EXPECT_EQ(context.data.read("v.txt"), "1.000000000000\r\n-2.000000000000\r\n");
}

// The preamble is the instrument's to choose, and "%14.12f" of the largest floats runs to 53
// characters; a file long enough to fill the writer's buffer twice has every line whole.
TEST(OtherMakerTraceTest, TheLargestScalesStillGiveWholeLines) {
    test::TestContext context;
    // 20000 lines of two wide numbers make a file long enough to fill the writer's buffer twice.
    constexpr size_t kCount = 20000;
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < kCount; ++i) {
        // Written low byte first, 0x7FFF and 0x8000 read back as 32767 and -32768, the two extreme
        // samples.
        uint16_t word = i % 2 == 0 ? 0x7FFF : 0x8000;
        samples.push_back(static_cast<uint8_t>(word));
        samples.push_back(static_cast<uint8_t>(word >> 8));
    }
    OtherMakerPreamble preamble;
    // FLT_MAX / 32768 times -32768 reaches -FLT_MAX, the widest value that can be printed.
    preamble.yMultiplier = FLT_MAX / 32768;
    preamble.xIncrement = FLT_MAX / kCount;
    preamble.pointOffset = 0;
    std::string path = context.data.file("large.txt");
    ASSERT_TRUE(writeOtherMakerAscii(samples, preamble, path, true, '\t'));
    std::string text = context.data.read("large.txt");
    // The text must contain no NUL character anywhere.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    std::istringstream lines(text);
    std::string line;
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, kCount);
        ASSERT_THAT(line, testing::MatchesRegex("-?[0-9]+\\.[0-9]{12}\t-?[0-9]+\\.[0-9]{12}\r"))
            << i;
        char* end = nullptr;
        double time = std::strtod(line.c_str(), &end);
        double value = std::strtod(end + 1, nullptr);
        float sample = i % 2 == 0 ? 32767.0f : -32768.0f;
        // The expected time is computed in float and then widened, so it matches the printed value
        // exactly.
        EXPECT_EQ(time, static_cast<double>(static_cast<float>(i) * preamble.xIncrement)) << i;
        EXPECT_EQ(value, static_cast<double>(preamble.yMultiplier * sample)) << i;
    }
    // The file must hold exactly kCount lines, no fewer.
    EXPECT_EQ(i, kCount);
    EXPECT_TRUE(context.ui.messages.empty());
}

}  // namespace
}  // namespace corvix
