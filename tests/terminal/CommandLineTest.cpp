// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "RecordingPanes.h"
#include "TerminalTestLink.h"
#include "shell/Strings.h"
#include "support/TestContext.h"
#include "terminal/TerminalSession.h"

using corvix::test::RecordingPanes;
using corvix::test::TerminalTestLink;
using corvix::test::TestContext;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace corvix {
namespace {

// A write as (data, end of message).
using Write = std::pair<std::string, bool>;

// Turns the writes into (data, flag) pairs so gmock matchers can compare them with the expected
// Write values.
std::vector<Write> writesOf(const test::ScriptedLink& link) {
    std::vector<Write> writes;
    for (const test::ScriptedLink::Write& write : link.writes) {
        writes.emplace_back(write.data, write.endOfMessage);
    }
    return writes;
}

// The explicit length of 17 keeps the embedded zero byte, which the C-string constructor would
// stop at. The header "#9000000006" is 11 bytes and declares the 6 bytes that follow.
const std::string kSetup = std::string("#9000000006\x00\x01\xFEZ\r\n", 17);

// 400 bytes: more than two of the chunks a '>' redirection reads.
std::string longReply() {
    // The 11-byte header declares 388 bytes. The loop fills the text to 399 bytes with values i *
    // 13 wrapped to char, starting with a zero byte, and the newline makes 400.
    std::string reply = "#9000000388";
    for (int i = 0; reply.size() < 399; ++i) {
        reply += static_cast<char>(i * 13);
    }
    return reply + "\n";
}

// writes are the expected link writes in order, and remainder is what processCommandLine returns.
// A nullopt savedFile means out.img must not exist, and an empty message means none is shown.
struct Case {
    const char* what;
    std::string line;
    std::string deviceReply;  // what a '>' redirection reads
    std::vector<Write> writes;
    std::string remainder;
    std::optional<std::string> savedFile;  // out.img afterwards
    std::string message;                   // part of the one message shown, if any
};

// Lets gtest print a failing case as its command line instead of the raw struct bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class CommandLineTest : public testing::TestWithParam<Case> {
protected:
    // setup.img and the zero-byte empty.img exist for every case. out.img is never made
    // beforehand, so its absence shows nothing was saved.
    CommandLineTest() {
        link.watched = &session;
        context.data.write("setup.img", kSetup);
        context.data.write("empty.img", "");
    }

    // The case's line with "$" standing for the test's folder.
    std::string line() const {
        std::string text = GetParam().line;
        // Replaces every '$', so "PNSU <$/setup.img" becomes "PNSU <" followed by the folder path
        // and "/setup.img".
        for (size_t at; (at = text.find('$')) != std::string::npos;) {
            text.replace(at, 1, context.data.path());
        }
        return text;
    }

    // Declared first, so the scripted UI and folders are installed before the session and link are
    // built and are removed only after them.
    TestContext context;
    RecordingPanes panes;
    TerminalSession session{panes};
    TerminalTestLink link;
};

// The device reply is queued for ReadBinary. The test checks that every write happened while the
// session was busy, that busy is cleared afterwards and that wait cursors balance back to depth 0.
TEST_P(CommandLineTest, SendsTheRedirectionsAndReturnsTheRest) {
    const Case& c = GetParam();
    link.binary = c.deviceReply;
    EXPECT_EQ(session.processCommandLine(link, line()), c.remainder);
    EXPECT_THAT(writesOf(link), ElementsAreArray(c.writes));
    EXPECT_THAT(link.busyAtWrite, Each(true));
    EXPECT_FALSE(session.busy());
    if (c.savedFile) {
        EXPECT_EQ(context.data.read("out.img"), *c.savedFile);
    } else {
        EXPECT_FALSE(std::ifstream(context.data.file("out.img")).good()) << "no file is written";
    }
    if (c.message.empty()) {
        EXPECT_TRUE(context.ui.messages.empty());
    } else {
        ASSERT_EQ(context.ui.messages.size(), 1u);
        EXPECT_THAT(context.ui.messages[0].text, HasSubstr(c.message));
    }
    EXPECT_EQ(context.ui.waitCursorDepth, 0);
    EXPECT_TRUE(panes.shown.empty()) << "redirected data never reaches the output";
}

// In BothDirections, "A " goes out without end-of-message and the file contents follow with it.
// "B? " is then sent and its reply saved to out.img, and "C" is returned as the remainder.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(
        Case{"PlainCommand", "*IDN?", "", {}, "*IDN?", {}, ""},
        Case{"EmptyLine", "", "", {}, "", {}, ""},
        Case{"InSingleQuotes", "MSG 'a<b >c'", "", {}, "MSG 'a<b >c'", {}, ""},
        Case{"InDoubleQuotes", "MSG \"x > y.img\"", "", {}, "MSG \"x > y.img\"", {}, ""},
        Case{"AfterClosedQuotes",
             "MSG 'a' \"b\" > $/out.img",
             "OK\n",
             {{"MSG 'a' \"b\" ", true}},
             "",
             "OK\n",
             ""},
        Case{"SendFile", "PNSU <$/setup.img", "", {{"PNSU ", false}, {kSetup, true}}, "", {}, ""},
        Case{"SendFileThenText",
             "PNSU < $/setup.img ;*OPC?",
             "",
             {{"PNSU ", false}, {kSetup, true}},
             ";*OPC?",
             {},
             ""},
        Case{"ReceiveFile",
             "PNSU? > $/out.img",
             longReply(),
             {{"PNSU? ", true}},
             "",
             longReply(),
             ""},
        Case{"ReceiveFileThenText",
             "PNSU?>$/out.img  *OPC?",
             "#9000000000\n",
             {{"PNSU?", true}},
             " *OPC?",
             "#9000000000\n",
             ""},
        Case{"BothDirections",
             "A <$/setup.img B? > $/out.img C",
             "R\n",
             {{"A ", false}, {kSetup, true}, {"B? ", true}},
             "C",
             "R\n",
             ""},
        Case{"NothingToReceive",
             "*IDN? > $/out.img",
             "",
             {{"*IDN? ", true}},
             "",
             {},
             "Could not create file, no data read from device"},
        Case{"MissingFile",
             "PNSU < $/missing.img",
             "",
             {},
             "",
             {},
             "/missing.img\nFile probably does not exist"},
        Case{"EmptyFile", "PNSU < $/empty.img X", "", {}, "X", {}, "empty.img is empty"},
        Case{"NoFileName", "*IDN? >   ", "", {}, "", {}, "A file name must follow '>'"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// The redirection is written while busy. The empty remainder is still written as its own message
// after the busy flag is cleared, and the reply is saved whole.
TEST(TypedLineTest, SendsTheRestAfterTheBusyFlagIsClearedAlsoWhenEmpty) {
    TestContext context;
    RecordingPanes panes;
    TerminalSession session(panes);
    TerminalTestLink link;
    link.watched = &session;
    link.binary = "#9000000002AB\n";
    ASSERT_TRUE(session.sendTypedLine(link, "C1:WF? ALL > " + context.data.file("c1.img")));
    EXPECT_THAT(writesOf(link), ElementsAre(Write{"C1:WF? ALL ", true}, Write{"", true}));
    EXPECT_THAT(link.busyAtWrite, ElementsAre(true, false));
    EXPECT_EQ(context.data.read("c1.img"), "#9000000002AB\n");
}

TEST(TypedLineTest, ALongLineIsCutTo160Characters) {
    TestContext context;
    RecordingPanes panes;
    TerminalSession session(panes);
    TerminalTestLink link;
    std::string line(150, 'A');
    line += "\xC3\xA9";
    line += std::string(9, 'B');
    line += std::string(500, 'C');
    ASSERT_TRUE(session.sendTypedLine(link, line));
    ASSERT_EQ(link.writes.size(), 1u);
    // The first 160 bytes are 150 A, both bytes of the two-byte character and 8 B, so the
    // character fits and the last B and all the C are dropped.
    EXPECT_EQ(link.writes[0].data, line.substr(0, 160));
    link.writes.clear();
    // A two-byte character across the cut is left out whole.
    ASSERT_TRUE(session.sendTypedLine(link, std::string(159, 'A') + "\xC3\xA9"));
    EXPECT_EQ(link.writes[0].data, std::string(159, 'A'));
}

}  // namespace
}  // namespace corvix
