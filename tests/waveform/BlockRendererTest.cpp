// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "waveform/BlockRenderer.h"
#include "waveform/TemplateParser.h"

namespace corvix {
namespace {

// Declares one block of ten fields and two enumeration items, matching the count line; each field
// starts where the last one ends, so LABEL owns bytes 0 to 7, the time stamp 33 to 48 and NOTE the
// last eight.
constexpr const char* kRenderTemplate =
    "/00\n"
    "TEMPLATE_NAME:      RENDER_1;\n"
    "  1  10  2\n"
    "WAVEDESC: BLOCK\n"
    "<  0>     LABEL: string\n"
    "<  8>     KIND: enum\n"
    "     _0 alpha\n"
    "     _1 beta\n"
    "     endenum\n"
    "< 10>     SMALL: byte\n"
    "< 11>     NUMBER: word\n"
    "< 13>     BIG: long\n"
    "< 17>     RATIO: float\n"
    "< 21>     EXACT: double\n"
    "< 29>     UNIT: unit_definition\n"
    "< 33>     WHEN: time_stamp\n"
    "< 49>     NOTE: text\n"
    "/00\n";

// NOTE starts at 49, so 57 bytes leave it exactly eight and nothing after it.
constexpr size_t kBlockLength = 57;

template <typename T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    // Copies the value's bytes in host order; memcpy also works at unaligned offsets such as 11
    // and 13.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

std::string pad(const std::string& text, size_t width) {
    // Text already as wide as width, or wider, comes back unchanged.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string label(const std::string& name) {
    // The name column the renderer is expected to write: the name padded to 18 characters plus a
    // colon, 19 characters for any name up to 18 long.
    return pad(name, 18) + ":";
}

class BlockRendererTest : public testing::Test {
protected:
    void SetUp() override {
        std::istringstream in(kRenderTemplate);
        std::string why;
        auto parsed = parseTemplate(in, &why);
        ASSERT_TRUE(parsed) << why;
        m_template = std::move(*parsed);
        // Zeros leave a terminator after every string shorter than its field, such as the two
        // bytes after "TRACE1".
        m_bytes.assign(kBlockLength, 0);
        std::memcpy(m_bytes.data(), "TRACE1", 6);
        put<uint16_t>(m_bytes, 8, 1);
        put<int8_t>(m_bytes, 10, -5);
        put<int16_t>(m_bytes, 11, -1234);
        put<int32_t>(m_bytes, 13, 123456789);
        put<float>(m_bytes, 17, 0.1f);
        put<double>(m_bytes, 21, 2.5e-9);
        m_bytes[29] = 'V';
        // The time stamp holds its seconds as a double in its first eight bytes, then one byte
        // each for minutes, hours, day and month, then a word for the year; these render as "MAR
        // 7, 2024" and " 9:05:3.2500".
        put<double>(m_bytes, 33, 3.25);
        m_bytes[33 + 8] = 5;   // minutes
        m_bytes[33 + 9] = 9;   // hours
        m_bytes[33 + 10] = 7;  // day
        m_bytes[33 + 11] = 3;  // March
        put<uint16_t>(m_bytes, 33 + 12, 2024);
        std::memcpy(m_bytes.data() + 49, "hello", 5);
        // Each test starts with the block located at full length; tests that shrink or drop it
        // call located again.
        located("WAVEDESC", kBlockLength);
    }

    // Sets only the first entry of the location table, enough for this single-block template.
    void located(const std::string& name, size_t length) {
        m_locations.block(0).name = name;
        m_locations.block(0).length = length;
    }

    // perLine is how many fields share an output line; result, when given, receives renderBlock's
    // return code.
    std::string render(int perLine, int* result = nullptr, const char* block = "WAVEDESC") {
        std::string out;
        int rendered = renderBlock(out, m_template, m_bytes, m_locations, block, perLine);
        if (result) {
            *result = rendered;
        }
        return out;
    }

    WaveformTemplate m_template;
    std::vector<uint8_t> m_bytes;
    BlockLocationTable m_locations;
};

// Values are padded to 19 columns except the unit and the time stamp, which are written bare, and
// the block ends with two blank lines.
TEST_F(BlockRendererTest, OneFieldALineWithOwnLinesForTextUnitsAndTimes) {
    int result = -2;
    EXPECT_EQ(render(1, &result), label("LABEL") + pad("TRACE1", 19) + "\n" +       //
                                      label("KIND") + pad("beta", 19) + "\n" +      //
                                      label("SMALL") + pad("-5", 19) + "\n" +       //
                                      label("NUMBER") + pad("-1234", 19) + "\n" +   //
                                      label("BIG") + pad("123456789", 19) + "\n" +  //
                                      label("RATIO") + pad("0.1", 19) + "\n" +      //
                                      label("EXACT") + pad("2.5e-09", 19) + "\n" +  //
                                      label("UNIT") + "V" + "\n" +                  //
                                      label("WHEN") + "Date = MAR  7, 2024, Time =  9:05:3.2500" +
                                      "\n" + label("NOTE") + pad("hello", 19) + "\n\n\n");
    EXPECT_EQ(result, 0);
}

TEST_F(BlockRendererTest, SeveralFieldsALine) {
    // With three a line, LABEL, KIND and SMALL share the first line, and the newline comes before
    // NUMBER.
    std::string out = render(3);
    EXPECT_EQ(out.substr(0, out.find("NUMBER")), label("LABEL") + pad("TRACE1", 19) +
                                                     label("KIND") + pad("beta", 19) +
                                                     label("SMALL") + pad("-5", 19) + "\n");
}

TEST_F(BlockRendererTest, UnlistedEnumerationValuesAndMonthsShowAsBlanks) {
    // Neither 2 as a KIND value nor 13 as a month has a name, so both come out blank rather than
    // failing.
    put<uint16_t>(m_bytes, 8, 2);
    m_bytes[33 + 11] = 13;
    std::string out = render(1);
    EXPECT_NE(out.find(label("KIND") + pad("", 19) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Date =      7, 2024"), std::string::npos) << out;
}

TEST_F(BlockRendererTest, TextsEndAtTheNextFieldOrTheBlockEnd) {
    // Nine bytes and no terminator: LABEL must stop at KIND's offset 8 and show eight characters.
    std::memcpy(m_bytes.data(), "EIGHTCHRS", 9);  // runs into KIND's first byte
    // NOTE fills the block to its last byte, so its text must stop at the block's end.
    std::memset(m_bytes.data() + 49, 'x', 8);     // no terminator before the block ends
    std::string out = render(1);
    EXPECT_NE(out.find(label("LABEL") + pad("EIGHTCHR", 19)), std::string::npos) << out;
    EXPECT_NE(out.find(label("NOTE") + pad("xxxxxxxx", 19) + "\n\n\n"), std::string::npos) << out;
}

TEST_F(BlockRendererTest, ValuesOutsideTheBlockShowTheirNameAlone) {
    // A 20-byte block holds BIG, which ends at 17, but not RATIO, which runs from 17 to 21; every
    // field from RATIO on keeps its label and loses its value.
    located("WAVEDESC", 20);  // ends inside RATIO
    std::string out = render(1);
    EXPECT_NE(out.find(label("BIG") + pad("123456789", 19) + "\n" + label("RATIO") + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(label("NOTE") + "\n\n\n"), std::string::npos) << out;
}

TEST_F(BlockRendererTest, UnknownBlocksAndUnlocatedBlocks) {
    int result = 0;
    // A block name the template lacks gives no output and -1.
    EXPECT_EQ(render(1, &result, "NOSUCH"), "");
    EXPECT_EQ(result, -1);
    // A known block with an empty location gives no output but returns 0.
    located("", 0);
    EXPECT_EQ(render(1, &result), "");
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace corvix
