// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestImages.h"
#include "waveform/TemplateParser.h"

namespace corvix {
namespace {

// The count line declares two blocks, four fields and two enumeration items, as the
// broken-template cases that change one number confirm; lines of /00 separate the parts.
constexpr const char* kMiniTemplate =
    "/00\n"
    "TEMPLATE_NAME:      MINI_1;\n"
    "  2  4  2\n"
    "WAVEDESC: BLOCK\n"
    "<  0>     NAME: string\n"
    "<  8>     COMM_TYPE: enum\n"
    "              _0      byte\n"
    "              _1      word\n"
    "              endenum\n"
    "< 10>     COUNT: long\n"
    "/00\n"
    "DATA_ARRAY_1: ARRAY\n"
    "<  0>     MEASUREMENT: data\n"
    "/00\n";

// Parses from a string; when parsing fails, why receives the reason.
std::optional<WaveformTemplate> parse(const std::string& text, std::string* why = nullptr) {
    std::istringstream in(text);
    return parseTemplate(in, why);
}

// Everything the parse produced, as one comparable text.
std::string describe(const WaveformTemplate& t) {
    std::string text = t.name + "\n";
    // Also lists the closing entry with an empty name that the parser appends, so that entry's
    // first field index is compared too.
    for (const TemplateBlock& block : t.blocks) {
        text += block.name + " kind " + std::to_string(static_cast<int>(block.kind)) + " from " +
                std::to_string(block.firstField) + " count " + std::to_string(block.fieldCount) +
                "\n";
    }
    for (const TemplateField& field : t.fields) {
        text += "  " + field.name + " @" + std::to_string(field.offset) + " type " +
                std::to_string(static_cast<int>(field.type));
        for (const std::string& item : field.items) {
            text += " " + item;
        }
        text += "\n";
    }
    return text;
}

// Replaces only the first occurrence and returns the text unchanged when from is absent.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(TemplateParserTest, TheShippedTemplateDescribesTheWholeImage) {
    WaveformTemplate t = test::shippedTemplate();
    EXPECT_EQ(t.name, "VIREON_57_1");
    // Six named blocks plus a closing entry with an empty name, whose firstField equals the number
    // of fields.
    ASSERT_EQ(t.blocks.size(), 7u);
    EXPECT_EQ(t.fields.size(), 49u);
    EXPECT_TRUE(t.blocks.back().name.empty());
    EXPECT_EQ(t.blocks.back().firstField, t.fields.size());
    const TemplateBlock* descriptor = findBlock(t, "WAVEDESC", BlockKind::Block);
    ASSERT_NE(descriptor, nullptr);
    // findBlock matches the kind as well as the name.
    EXPECT_EQ(findBlock(t, "WAVEDESC", BlockKind::Array), nullptr);
    for (const char* array : {"TRIGTIME", "RISTIME", "DATA_ARRAY_1", "DATA_ARRAY_2"}) {
        EXPECT_NE(findBlock(t, array, BlockKind::Array), nullptr) << array;
    }
    for (const char* field :
         {"COMM_TYPE", "COMM_ORDER", "WAVE_DESCRIPTOR", "USER_TEXT", "TRIGTIME_ARRAY",
          "RIS_TIME_ARRAY", "WAVE_ARRAY_1", "WAVE_ARRAY_2", "WAVE_ARRAY_COUNT", "SUBARRAY_COUNT",
          "SWEEPS_PER_ACQ", "VERTICAL_GAIN", "VERTICAL_OFFSET", "HORIZ_INTERVAL", "HORIZ_OFFSET"}) {
        EXPECT_NE(findField(t, *descriptor, field), nullptr) << field;
    }
    // Every type of the language appears, so the descriptor dump shows them all.
    for (int type = 0; type <= static_cast<int>(FieldType::Data); ++type) {
        EXPECT_TRUE(std::any_of(t.fields.begin(), t.fields.end(), [&](const TemplateField& f) {
            return f.type == static_cast<FieldType>(type);
        })) << keywordOf(static_cast<FieldType>(type));
    }
    const TemplateField* commType = findField(t, *descriptor, "COMM_TYPE");
    EXPECT_EQ(enumItemName(*commType, 0), "byte");
    EXPECT_EQ(enumItemName(*commType, 1), "word");
    // An item number past the enumeration's items gives an empty name, not a failure.
    EXPECT_EQ(enumItemName(*commType, 2), "");
}

TEST(TemplateParserTest, CommentsBlankLinesAndCarriageReturnsChangeNothing) {
    std::optional<WaveformTemplate> clean = parse(kMiniTemplate);
    ASSERT_TRUE(clean);
    std::string noisy = kMiniTemplate;
    // Comment lines start with ';' after optional blanks; these lines and whitespace-only lines
    // are inserted before the template, around the count line, between fields and inside an
    // enumeration.
    noisy = "; leading comment\n\n \t\n" + noisy;
    noisy = replaced(noisy, "  2  4  2\n", "\t; counts next\n  2  4  2\n\n");
    noisy = replaced(noisy, "< 10>", "   ; between fields\n< 10>");
    noisy = replaced(noisy, "              _1", "\n\t;in an enumeration\n              _1");
    // A second copy ends every line with a carriage return and line feed.
    std::string crlf;
    for (char c : std::string(kMiniTemplate)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    for (const std::string& text : {noisy, crlf}) {
        std::optional<WaveformTemplate> parsed = parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(describe(*parsed), describe(*clean));
    }
    // The dump fixes the numbering: block kind 0, array kind 1, closing entry kind -1; type 0 is
    // string, 2 enum, 5 long and 10 data; the closing entry starts at field 4 and holds no fields.
    EXPECT_EQ(describe(*clean),
              "MINI_1\n"
              "WAVEDESC kind 0 from 0 count 3\n"
              "DATA_ARRAY_1 kind 1 from 3 count 1\n"
              " kind -1 from 4 count 0\n"
              "  NAME @0 type 0\n"
              "  COMM_TYPE @8 type 2 byte word\n"
              "  COUNT @10 type 5\n"
              "  MEASUREMENT @0 type 10\n");
}

TEST(TemplateParserTest, NamesAreCutAndOddEntriesKept) {
    std::string text = kMiniTemplate;
    // A name over 19 characters is cut to 19, and words after the type are ignored.
    text = replaced(text, "NAME: string", "ABCDEFGHIJKLMNOPQRSTUVWXYZ: long   trailing words");
    // An unknown type keyword gives an Invalid field without failing the parse.
    text = replaced(text, "COUNT: long", "COUNT: quadword");
    // The numbers after "_" do not place the items: _7 and _99 still land at indexes 0 and 1, in
    // the order given.
    text = replaced(text, "_0      byte", "_7 byte");
    text = replaced(text, "_1      word", "  _99\tword_with_a_name_too_long");
    // A block line may be indented, and an unknown block keyword gives kind Unknown.
    text = replaced(text, "DATA_ARRAY_1: ARRAY", "  A_VERY_LONG_BLOCK_NAME_INDEED: Xtra");
    std::optional<WaveformTemplate> parsed = parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->fields[0].name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(parsed->fields[0].type, FieldType::Long);
    EXPECT_EQ(parsed->fields[2].type, FieldType::Invalid);
    EXPECT_EQ(enumItemName(parsed->fields[1], 0), "byte");
    EXPECT_EQ(enumItemName(parsed->fields[1], 1), "word_with_a_name_to");
    EXPECT_EQ(parsed->blocks[1].name, "A_VERY_LONG_BLOCK_N");
    EXPECT_EQ(parsed->blocks[1].kind, BlockKind::Unknown);
    // A block of Unknown kind cannot be found even when Unknown is the kind asked for.
    EXPECT_EQ(findBlock(*parsed, "A_VERY_LONG_BLOCK_N", BlockKind::Unknown), nullptr);
}

TEST(TemplateParserTest, AnEmptyEnumerationLeavesItsSlotToTheNextOne) {
    // The field count rises to five for the added field, while the item count stays at two.
    std::string text = replaced(kMiniTemplate, "  2  4  2", "  2  5  2");
    text = replaced(text, "< 10>     COUNT: long",
                    "< 10>     EMPTY: enum\n\tendenum\n< 12>     COUNT: long");
    std::optional<WaveformTemplate> parsed = parse(text);
    ASSERT_TRUE(parsed);
    // An empty enumeration uses none of the item pool, so COMM_TYPE's two items still fit.
    EXPECT_TRUE(parsed->fields[2].items.empty());
    EXPECT_EQ(enumItemName(parsed->fields[2], 0), "");
    // Two items fill the pool the count line declares; a third is one too many.
    text = replaced(text, "\tendenum\n", "   _0 only\n\tendenum\n");
    std::string why;
    EXPECT_FALSE(parse(text, &why));
    EXPECT_NE(why.find("more enumeration items"), std::string::npos) << why;
}

TEST(TemplateParserTest, BrokenTemplatesFailWithTheLineAndTheReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // Two characters and 117 x's make 119 before the line end, one more than allowed.
    std::string longLine = "; " + std::string(117, 'x') + "\n";
    const std::string mini = kMiniTemplate;
    // Each case cuts the template short or changes one entry, and the reason must contain the
    // given phrase. "3 4 2" declares a third block that never comes. 99999999999 is not accepted
    // as a count. "TEMPLATE_NAME:" and its spaces fill 20 columns, so a name starts in column 21.
    // A space before '<', no closing '>' or a letter rejects an offset.
    for (const Case& c : std::initializer_list<Case>{
             {"", "ends before"},
             {"; only a preamble\n", "ends before"},
             {mini.substr(0, mini.find("  2  4  2")), "ends before"},
             {mini.substr(0, mini.find("< 10>")), "ends before"},
             {mini.substr(0, mini.find("              endenum")), "ends before"},
             {mini.substr(0, mini.rfind("/00")), "ends before"},
             {replaced(mini, "  2  4  2", "  3  4  2"), "ends before"},
             {replaced(mini, "  2  4  2", "  2  3  2"), "more fields"},
             {replaced(mini, "  2  4  2", "  2  4  1"), "more enumeration items"},
             {replaced(mini, "  2  4  2", "  2  4"), "three counts"},
             {replaced(mini, "  2  4  2", " -2  4  2"), "three counts"},
             {replaced(mini, "  2  4  2", "  2  4  99999999999"), "three counts"},
             {replaced(mini, "TEMPLATE_NAME:      MINI_1;", "SHORT NAME LINE"), "shorter than 21"},
             {replaced(mini, "TEMPLATE_NAME:      MINI_1;", "TEMPLATE_NAME:                "),
              "no name"},
             {replaced(mini, "<  8>", " < 8>"), "\"<offset>\""},
             {replaced(mini, "<  8>", "<  8 "), "\"<offset>\""},
             {replaced(mini, "<  8>", "<  x>"), "\"<offset>\""},
             {replaced(mini, "<  8>", "< -8>"), "0 or more"},
             {replaced(mini, "<  8>     COMM_TYPE: enum", "<  8>"), "':'"},
             {replaced(mini, "< 10>     COUNT: long", "< 10>     COUNT long"), "':'"},
             {replaced(mini, "WAVEDESC: BLOCK", "WAVEDESC BLOCK"), "':'"},
             {replaced(mini, "_1      word", "1 word"), "_<number> <name>"},
             {replaced(mini, "_1      word", "_x word"), "_<number> <name>"},
             {replaced(mini, "_1      word", "_1"), "no name"},
             {longLine + mini, "longer than 119"},
             {replaced(mini, "< 10>     COUNT: long", "< 10>     COUNT: long " + longLine),
              "longer than 119"},
         }) {
        std::string why;
        EXPECT_FALSE(parse(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why << "\n" << c.text;
    }
    // 118 characters and the line end are the most a line may hold.
    std::string longest = "; " + std::string(116, 'x') + "\n";
    EXPECT_TRUE(parse(longest + mini));
}

TEST(TemplateParserTest, TheParseStopsAfterTheLastDeclaredBlock) {
    // Text after the last declared block's closing /00 is not read, however malformed it is.
    std::string trailing = std::string(kMiniTemplate) + "GARBAGE THAT IS NEVER READ\n<x>\n";
    EXPECT_TRUE(parse(trailing));
}

TEST(TemplateLookupTest, ElementTypeFollowsCommType) {
    std::optional<WaveformTemplate> parsed = parse(kMiniTemplate);
    ASSERT_TRUE(parsed);
    // Fourteen bytes hold the whole descriptor: its last field, COUNT, is a long at offset 10.
    std::vector<uint8_t> descriptor(14, 0);
    const TemplateBlock* data = findBlock(*parsed, "DATA_ARRAY_1", BlockKind::Array);
    const TemplateField& measurement = parsed->fieldsOf(*data)[0];
    // Byte 8 is COMM_TYPE's first byte; value 1 names the item "word", so the data field's
    // elements are words.
    descriptor[8] = 1;
    EXPECT_EQ(elementType(measurement, *parsed, descriptor), FieldType::Word);
    descriptor[8] = 0;
    EXPECT_EQ(elementType(measurement, *parsed, descriptor), FieldType::Byte);
    // Value 2 names no item, so the element type is Invalid.
    descriptor[8] = 2;
    EXPECT_EQ(elementType(measurement, *parsed, descriptor), FieldType::Invalid);
    // A field that is not data keeps its own type, whatever COMM_TYPE says.
    EXPECT_EQ(elementType(parsed->fields[2], *parsed, descriptor), FieldType::Long);
    // A descriptor too short to hold COMM_TYPE tells nothing.
    EXPECT_EQ(elementType(measurement, *parsed, std::span<const uint8_t>(descriptor).first(9)),
              FieldType::Invalid);
}

TEST(TemplateLookupTest, FieldAtStaysInsideTheBuffer) {
    std::optional<WaveformTemplate> parsed = parse(kMiniTemplate);
    ASSERT_TRUE(parsed);
    const TemplateBlock* block = findBlock(*parsed, "WAVEDESC", BlockKind::Block);
    std::vector<uint8_t> bytes(14);
    // The field's address is the block's offset plus the field's offset; COUNT's four bytes end at
    // 14, so they fit exactly, but from block offset 1 they would end at 15.
    EXPECT_EQ(fieldAt(bytes, 0, *parsed, *block, "COUNT"), bytes.data() + 10);
    EXPECT_EQ(fieldAt(bytes, 1, *parsed, *block, "COUNT"), nullptr);
    EXPECT_EQ(fieldAt(bytes, 0, *parsed, *block, "NOPE"), nullptr);
    // A block offset past the buffer gives null for any field.
    EXPECT_EQ(fieldAt(bytes, 99, *parsed, *block, "NAME"), nullptr);
    // A buffer one byte short of COUNT's end also gives null.
    EXPECT_EQ(fieldAt(std::span<uint8_t>(bytes).first(13), 0, *parsed, *block, "COUNT"), nullptr);
}

TEST(TemplateLookupTest, ToHostOrderReversesEachTypeAsItsWidthSays) {
    struct Case {
        FieldType type;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    // The stamp is a double in bytes 0 to 7, then single bytes for minutes, hours, day and month,
    // then the year word and two further bytes.
    std::vector<uint8_t> stamp = {1, 2, 3, 4, 5, 6, 7, 8, 30, 12, 7, 3, 0x07, 0xE8, 9, 9};
    // Only the double and the year word are reversed; the single bytes and the two bytes after the
    // year stay as they are.
    std::vector<uint8_t> stampHost = {8, 7, 6, 5, 4, 3, 2, 1, 30, 12, 7, 3, 0xE8, 0x07, 9, 9};
    // Each case carries one byte past the type's width, which must stay in place; types with no
    // multi-byte width are left unchanged.
    for (const Case& c : std::initializer_list<Case>{
             {FieldType::Word, {1, 2, 3}, {2, 1, 3}},
             {FieldType::Enum, {1, 2, 3}, {2, 1, 3}},
             {FieldType::Long, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 5}},
             {FieldType::Float, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 5}},
             {FieldType::Double, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 7, 6, 5, 4, 3, 2, 1, 9}},
             {FieldType::Byte, {1, 2}, {1, 2}},
             {FieldType::String, {1, 2}, {1, 2}},
             {FieldType::Data, {1, 2}, {1, 2}},
             {FieldType::Invalid, {1, 2}, {1, 2}},
             {FieldType::TimeStamp, stamp, stampHost},
         }) {
        std::vector<uint8_t> bytes = c.before;
        toHostOrder(bytes.data(), c.type);
        EXPECT_EQ(bytes, c.after) << keywordOf(c.type);
    }
}

}  // namespace
}  // namespace corvix
