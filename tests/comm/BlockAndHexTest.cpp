// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/DefiniteLengthBlock.h"
#include "comm/HexAscii.h"
#include "support/ScriptedLink.h"

using corvix::test::ScriptedLink;

namespace corvix {
namespace {

// The header is the command text, "#9" and nine decimal digits, so 3 bytes give "#9000000003". It
// is written without end-of-message. The data follows as a second write that carries
// end-of-message.
TEST(DefiniteLengthBlockTest, WritingFramesTheCountAfterTheCommand) {
    ScriptedLink link;
    const uint8_t data[] = {0x00, 0xFF, 0x0A};
    ASSERT_EQ(link.WriteDefiniteLengthBlock("TRANSFER_FILE ", data, 3), 1);
    ASSERT_EQ(link.writes.size(), 2u);
    EXPECT_EQ(link.writes[0].data, "TRANSFER_FILE #9000000003");
    EXPECT_FALSE(link.writes[0].endOfMessage);
    EXPECT_EQ(link.writes[1].data, std::string("\x00\xFF\x0A", 3));
    EXPECT_TRUE(link.writes[1].endOfMessage);
}

TEST(DefiniteLengthBlockTest, AnEmptyBlockIsAHeaderAndNoData) {
    ScriptedLink link;
    // Zero bytes with a null pointer still give the header "#9000000000" and an empty data write.
    ASSERT_EQ(link.WriteDefiniteLengthBlock("X ", nullptr, 0), 1);
    EXPECT_EQ(link.writes[0].data, "X #9000000000");
    EXPECT_EQ(link.writes[1].data, "");
    // Nine digits hold counts up to 999999999. 1000000000 would need ten digits and, like -1,
    // yields an empty header.
    EXPECT_EQ(blockHeaderText(999999999), "#9999999999");
    EXPECT_EQ(blockHeaderText(1000000000), "");
    EXPECT_EQ(blockHeaderText(-1), "");
}

TEST(DefiniteLengthBlockTest, ReadingParsesOnlyWellFormedHeaders) {
    struct Case {
        std::string bytes;
        int ok;
        long count;
    };
    // A well-formed header is "#9" followed by exactly nine digits. A wrong digit count, a letter
    // or space among the digits, a cut-off reply, or no reply gives 0 and leaves count at 0.
    for (const Case& c : std::initializer_list<Case>{
             {"#9000000012rest", 1, 12},
             {"#9999999999", 1, 999999999},  // parsed, never allocated by the helper
             {"#9000000000", 1, 0},
             {"#8000000012", 0, 0},
             {"#90000a0012", 0, 0},
             {"#9 00000012", 0, 0},
             {"#900000", 0, 0},  // the reply ends early
             {"", 0, 0},
         }) {
        ScriptedLink link;
        // binary holds the bytes the scripted link hands back as the reply.
        link.binary = c.bytes;
        long count = 0;
        EXPECT_EQ(link.ReadDefiniteLengthHeader(count), c.ok) << c.bytes;
        EXPECT_EQ(count, c.count) << c.bytes;
    }
}

// All 256 byte values, in order, encode as two uppercase digits each. That makes 512 characters,
// starting "000102" and ending "FDFEFF", and they decode back to the same bytes.
TEST(HexAsciiTest, RoundTripsEveryByteInUpperCase) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    std::string hex = BinaryToHexAscii(all.data(), all.size());
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    EXPECT_EQ(hex.substr(506), "FDFEFF");
    std::vector<uint8_t> back;
    ASSERT_TRUE(HexAsciiToBinary(hex, back));
    EXPECT_EQ(back, all);
}

TEST(HexAsciiTest, RejectsOddLengthsAndForeignCharacters) {
    std::vector<uint8_t> out{42};
    // Lowercase, odd length, non-hex characters, whitespace and a sign are each rejected. `out`
    // keeps {42}, so a failed decode leaves the output untouched.
    for (const char* bad : {"0a", "ABC", "0G", "0 ", "A\n", "-1"}) {
        EXPECT_FALSE(HexAsciiToBinary(bad, out)) << bad;
        EXPECT_EQ(out, std::vector<uint8_t>{42}) << bad;
    }
    ASSERT_TRUE(HexAsciiToBinary("00FF", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0xFF}));
    // Empty input is valid and clears `out`.
    ASSERT_TRUE(HexAsciiToBinary("", out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace corvix
