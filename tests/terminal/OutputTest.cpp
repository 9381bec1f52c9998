// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "RecordingPanes.h"
#include "TerminalTestLink.h"
#include "support/TestContext.h"
#include "terminal/OutputFormat.h"
#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"

using corvix::test::RecordingPanes;
using corvix::test::TerminalTestLink;
using corvix::test::TestContext;
using testing::HasSubstr;
using testing::StartsWith;

namespace corvix {
namespace {

// Copies every character, embedded NUL bytes included, since the std::string carries its own size.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Passes the raw bytes and their count. With afterReturn true, a leading line feed stays as it is
// instead of gaining a return before it, as the "\nrest" case shows.
std::string asText(const std::string& received, bool afterReturn = false) {
    return formatReceivedText(reinterpret_cast<const uint8_t*>(received.data()), received.size(),
                              afterReturn);
}

std::string asHex(const std::string& received) {
    return formatHexDump(reinterpret_cast<const uint8_t*>(received.data()), received.size());
}

TEST(OutputFormatTest, TextKeepsPrintableCharactersAndEndsLinesWithReturnAndLineFeed) {
    struct Case {
        std::string received;
        bool afterReturn;
        std::string shown;
    };
    // A lone line feed becomes a return plus a line feed, and one that already follows a return
    // stays single. A tab stays. NUL, escape, DEL and bytes above 0x7E each show as one dot, so
    // the two bytes of a UTF-8 letter give two dots. The length 11 keeps the string from ending at
    // its NUL.
    for (const Case& c : std::initializer_list<Case>{
             {"*IDN VIREON\n", false, "*IDN VIREON\r\n"},
             {"no line end", false, "no line end"},
             {"a\nb\n", false, "a\r\nb\r\n"},
             {"serial\r\n", false, "serial\r\n"},
             {"\nrest", true, "\nrest"},
             {"tab\there", false, "tab\there"},
             {std::string("a\0b\x1B[2J\x7F\xFF\xC3\xA9", 11), false, "a.b.[2J...."},
         }) {
        EXPECT_EQ(asText(c.received, c.afterReturn), c.shown);
    }
}

// Each line holds sixteen bytes: each byte as two hex digits and a space, two more spaces, the 16
// characters with '.' for unprintable ones, then a return and a line feed, 68 characters in all. A
// short last line is padded with spaces in both columns.
TEST(OutputFormatTest, HexShowsSixteenBytesALinePaddedToTheColumns) {
    std::string received;
    for (int i = 0; i < 16; ++i) {
        // 0x7E + i gives 7E, then 'A' in place of 7F, then 80 to 8D, so only '~' and 'A' are
        // printable.
        received += static_cast<char>(i == 1 ? 'A' : 0x7E + i);
    }
    received += "z";
    EXPECT_EQ(asHex(received),
              "7E 41 80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D   ~A..............\r\n"
              "7A                                                z               \r\n");
    EXPECT_EQ(asHex(""), "");
    // 32 bytes fill exactly two lines, 2 × 68 characters, and nothing follows them.
    EXPECT_EQ(asHex(std::string(32, ' ')).size(), 2u * 68u) << "no empty line after a full one";
}

// Members are built in declaration order, so the context and the panes exist before the session
// takes the panes.
class OutputTest : public testing::Test {
protected:
    void append(const std::string& received) {
        std::vector<uint8_t> bytes = bytesOf(received);
        session.appendOutput(bytes.data(), bytes.size());
    }

    // Lines of 99 characters and a line feed, 101 characters each in the output.
    void fillLines(size_t lines) {
        std::string line = std::string(99, 'x') + "\n";
        std::string block;
        for (size_t i = 0; i < lines; ++i) {
            block += line;
        }
        append(block);
    }

    TestContext context;
    RecordingPanes panes;
    TerminalSession session{panes};
};

// The two text appends join into one line that ends only at the line feed. The format set after
// them applies from the third append. Two line ends count as three lines.
TEST_F(OutputTest, RepliesAppearAsTextOrHexAsTheSettingsSay) {
    append("first ");
    append("part\n");
    context.profile.setInt("Terminal", "DisplayFormat", TerminalSettings::kHex);
    append("AB");
    EXPECT_EQ(session.output(), "first part\r\n" + asHex("AB"));
    // Every append reaches the panes too, so the window shows exactly what output() holds.
    EXPECT_EQ(panes.shown, session.output());
    EXPECT_EQ(session.outputLineCount(), 3);
}

// A reply is read with the 1.0 s time-out given, yet the link's own 7.0 s time-out is back
// afterwards. With no reply left, the read returns false and adds nothing.
TEST_F(OutputTest, ReadIntoOutputShowsWhatWasReadAndNothingOnAnError) {
    TerminalTestLink link;
    link.SetTimeout(7.0f);
    link.replies = {"VIREON\n"};
    EXPECT_TRUE(session.readIntoOutput(link, 1.0f));
    EXPECT_FALSE(session.readIntoOutput(link, 1.0f)) << "a time-out reads nothing";
    EXPECT_EQ(session.output(), "VIREON\r\n");
    EXPECT_EQ(link.GetTimeout(), 7.0f);
}

// 10380 lines of 101 characters fill the output without a question. The next 202 characters ask
// once, and with no answer given the front part is cut. Since 524,287 = 5190 × 101 + 97, 5191
// whole lines go and 5189 stay ahead of the new line.
TEST_F(OutputTest, WhenFullTheFirstHalfAndTheRestOfItsLineAreDropped) {
    fillLines(10380);  // 1,048,380 characters
    ASSERT_TRUE(context.ui.questions.empty());
    append(std::string(200, 'n') + "\n");
    ASSERT_EQ(context.ui.questions.size(), 1u);
    EXPECT_THAT(context.ui.questions[0], StartsWith("Terminal output window is full; 10381 lines"));
    // 524,287 characters cut 5190 lines and 97 characters into the next; the rest of that
    // line goes as well.
    size_t keptLines = 10380 - 5191;
    EXPECT_EQ(session.output().size(), keptLines * 101 + 202);
    EXPECT_THAT(session.output(), StartsWith(std::string(99, 'x') + "\r\n"));
    EXPECT_EQ(panes.shown, session.output());
    EXPECT_TRUE(panes.clipboard.empty());
}

// Answering Yes copies the whole output, as it was before the new line, to the clipboard and
// starts over with only the new line.
TEST_F(OutputTest, WhenFullTheOutputCanMoveToTheClipboard) {
    fillLines(10380);
    std::string before = session.output();
    context.ui.answers = {Answer::Yes};
    append(std::string(200, 'n') + "\n");
    ASSERT_EQ(panes.clipboard.size(), 1u);
    EXPECT_EQ(panes.clipboard[0], before);
    EXPECT_EQ(session.output(), std::string(200, 'n') + "\r\n");
    EXPECT_EQ(panes.shown, session.output());
    ASSERT_EQ(context.ui.messages.size(), 1u);
    EXPECT_THAT(context.ui.messages[0].text, StartsWith("Clipboard holds now"));
}

// The fixed seed 7 makes the run repeatable. Each of 2000 appends sends 0 to 699 random bytes
// shown as hex, 68 characters per 16 bytes, so the output must be cut at least twice and must
// never reach kOutputLimit.
TEST_F(OutputTest, TheOutputNeverReachesItsLimit) {
    context.profile.setInt("Terminal", "DisplayFormat", TerminalSettings::kHex);
    std::mt19937 random(7);
    std::string received(700, '\0');
    size_t longest = 0;
    for (int i = 0; i < 2000; ++i) {
        for (char& c : received) {
            c = static_cast<char>(random());
        }
        append(received.substr(0, random() % received.size()));
        longest = std::max(longest, session.output().size());
    }
    EXPECT_LT(longest, TerminalSession::kOutputLimit);
    EXPECT_GE(context.ui.questions.size(), 2u);
    EXPECT_EQ(panes.shown, session.output());
}

}  // namespace
}  // namespace corvix
