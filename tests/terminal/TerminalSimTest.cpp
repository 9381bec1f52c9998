// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "RecordingPanes.h"
#include "comm/NetworkLink.h"
#include "engine/PanelImage.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"
#include "terminal/MacroTable.h"
#include "terminal/TerminalScript.h"
#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"

using corvix::test::NetworkInstrument;
using corvix::test::RecordingPanes;
using corvix::test::TestContext;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

namespace corvix {
namespace {

// Short enough to keep the tests quick, long enough for a loopback reply.
constexpr int kQuietMs = 200;
// This is the simulator's identity. With headers on, the reply to *IDN? starts with "*IDN ". After
// CHDR OFF, the bare string comes back, as the script tests show.
const std::string kIdentity = "VIREON,KA354,KA35400217,9.2.0";

// The link takes the instrument's address, so instrument must stay declared before link, because
// members are built in that order.
class TerminalSimTest : public testing::Test {
protected:
    // n counts from 1. A failing ASSERT here ends only this helper, but it still marks the test as
    // failed.
    void saveMacro(int n, const Macro& macro) {
        MacroTable table = MacroTable::load();
        table.macros[static_cast<size_t>(n - 1)] = macro;
        ASSERT_TRUE(table.save());
    }

    // Polls as the active window's timer does until something arrives; the last interval.
    int pollUntilOutput() {
        int interval = 0;
        // The 1000-poll cap keeps a silent instrument from hanging the test.
        for (int i = 0; i < 1000 && session.output().empty(); ++i) {
            interval = session.pollOnce(link, true);
        }
        return interval;
    }

    TestContext context;
    NetworkInstrument instrument;
    NetworkLink link{instrument.address()};
    RecordingPanes panes;
    TerminalSession session{panes};
};

// Polling on while the instrument is away: the output says so once, and once more when it is
// back, however many polls ran meanwhile. The program's view of the connection learns the same.
TEST_F(TerminalSimTest, ALostInstrumentIsSaidOnceAndSoIsItsReturn) {
    using State = ConnectionState::State;
    // The session under test is a second one built with options, so its connection changes also
    // reach this ConnectionState.
    ConnectionState program;
    TerminalSession::Options options;
    options.connection = &program;
    TerminalSession terminal{panes, options};
    auto pollTimes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            terminal.pollOnce(link, true);
        }
    };
    auto occurrences = [&](const std::string& text) {
        size_t found = 0;
        // Each search restarts one character past the last match, so every occurrence in the whole
        // output is counted.
        for (size_t at = terminal.output().find(text); at != std::string::npos;
             at = terminal.output().find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    // While the server runs, polls with nothing to read add nothing to the output.
    pollTimes(3);
    EXPECT_EQ(terminal.output(), "");
    EXPECT_EQ(program.state(), State::Connected);

    // Five polls after the stop still give one line, naming the refusal and the server's port.
    instrument.server.stop();
    pollTimes(5);
    EXPECT_EQ(terminal.output(),
              "--- connection lost: the connection was refused: nothing at "
              "127.0.0.1 listens on port " +
                  std::to_string(instrument.server.port()) + " ---\r\n");
    EXPECT_EQ(occurrences("connection lost"), 1u);
    EXPECT_EQ(program.state(), State::Lost);

    // After the restart the loss line is not repeated, and one line says the connection is back.
    // The session's state and the program's state both become Reconnected.
    instrument.server.start();
    pollTimes(5);
    EXPECT_EQ(occurrences("connection lost"), 1u);
    EXPECT_EQ(occurrences("--- connected again ---\r\n"), 1u);
    EXPECT_EQ(terminal.connection().state(), State::Reconnected);
    EXPECT_EQ(program.state(), State::Reconnected);
    EXPECT_EQ(panes.shown, terminal.output());
}

// The input pane shows the command once although it goes out three times, and each reply shows
// with its header. Macro 9 lies past the table, so that run fails.
TEST_F(TerminalSimTest, AMacroWithRepeatThreeAsksThreeTimesAndShowsEachReply) {
    saveMacro(2, {"Identify", "*IDN?", 3});
    ASSERT_TRUE(session.runMacro(link, 2));
    EXPECT_EQ(panes.input, "*IDN?\r\n");
    EXPECT_THAT(instrument.engine.commandLog(), ElementsAre("*IDN?", "*IDN?", "*IDN?"));
    std::string reply = "*IDN " + kIdentity + "\r\n";
    EXPECT_EQ(session.output(), reply + reply + reply);
    EXPECT_FALSE(session.runMacro(link, 9));
}

// Everything after ">" names the file. The command goes out with the space before the ">", and the
// reply lands in the file instead of the output. The "#9" header gives nine digits of length,
// 000001024, so the file holds 11 header bytes, 1024 data bytes and a line feed.
TEST_F(TerminalSimTest, AMacroThatRedirectsStoresTheReplyAndSendsNothingMore) {
    saveMacro(1, {"Setup", "CHDR OFF;PNSU? > " + context.data.file("setup.img"), 1});
    ASSERT_TRUE(session.runMacro(link, 1));
    EXPECT_THAT(instrument.engine.commandLog(), ElementsAre("CHDR OFF;PNSU? "));
    std::string setup = context.data.read("setup.img");
    EXPECT_THAT(setup, StartsWith("#9000001024AAAA5555"));
    EXPECT_EQ(setup.size(), 11u + 1024u + 1u) << "the block and its line feed";
    EXPECT_THAT(session.output(), IsEmpty());
}

// While a reply is coming in, the poll asks again after kFastPollMs. Once it has all arrived, the
// next poll waits the default 100 ms, and the link's time-out is kDeviceTimeout afterwards.
TEST_F(TerminalSimTest, ThePollShowsTheReplyAndComesBackAfterOneMillisecond) {
    ASSERT_TRUE(session.sendTypedLine(link, "*IDN?"));
    EXPECT_EQ(pollUntilOutput(), TerminalSession::kFastPollMs);
    EXPECT_EQ(session.output(), "*IDN " + kIdentity + "\r\n");
    EXPECT_EQ(session.pollOnce(link, true), 100);
    EXPECT_EQ(link.GetTimeout(), TerminalSession::kDeviceTimeout);
}

// A stored rate of 0 still gives 100 ms. An inactive window does not read, and neither does an
// active one with auto-refresh off. The reply only appears once refresh reads it.
TEST_F(TerminalSimTest, NoPollWhileAnotherWindowIsActiveOrAutoRefreshIsOff) {
    context.profile.setInt("Terminal", "RefreshRate", 0);
    ASSERT_TRUE(session.sendTypedLine(link, "*IDN?"));
    EXPECT_EQ(session.pollOnce(link, false), 100);
    TerminalSettings::toggleAutoUpdate();
    EXPECT_EQ(session.pollOnce(link, true), 100);
    EXPECT_THAT(session.output(), IsEmpty());
    EXPECT_TRUE(session.refresh(link)) << "Refresh reads also with auto-refresh off";
    EXPECT_EQ(session.output(), "*IDN " + kIdentity + "\r\n");
}

// Lines may end in "\r\n". "PNSU? > file" writes the reply to a file, and "PNSU < file" sends the
// file's contents. Only replies that are not redirected reach out, each followed by "\n": the
// identity, and the final PNSU? reply, which equals the settings just sent.
TEST_F(TerminalSimTest, AScriptTreatsEachLineAsTypedWithBothRedirections) {
    sim::PanelSettings settings = sim::PanelSettings::powerOn(4);
    settings.timePerDivision = 1e-3;
    const std::string mine =
        "#9000001024" + sim::PanelImage::write(settings, instrument.engine.preset());
    context.data.write("mine.img", mine);
    std::istringstream lines("CHDR OFF\n*IDN?\r\nPNSU? > " + context.data.file("first.img") +
                             "\nPNSU < " + context.data.file("mine.img") + "\nPNSU? > " +
                             context.data.file("back.img") + "\nPNSU?\n");
    std::ostringstream out;
    ASSERT_TRUE(runTerminalScript(link, lines, out, false, kQuietMs));
    EXPECT_EQ(out.str(), kIdentity + "\n" + mine + "\n");
    EXPECT_THAT(context.data.read("first.img"), StartsWith("#9000001024AAAA5555"));
    EXPECT_EQ(context.data.read("back.img"), mine + "\n");
    EXPECT_THAT(context.ui.messages, IsEmpty());
}

// In a script's hex dump, lines end in "\n" only. The 29-character identity and its line feed make
// 30 bytes: one full line and one line of 14 bytes padded to the columns.
TEST_F(TerminalSimTest, AScriptCanShowTheRepliesAsHex) {
    std::istringstream lines("CHDR OFF;*IDN?\n");
    std::ostringstream out;
    ASSERT_TRUE(runTerminalScript(link, lines, out, true, kQuietMs));
    EXPECT_EQ(out.str(),
              "56 49 52 45 4F 4E 2C 4B 41 33 35 34 2C 4B 41 33   VIREON,KA354,KA3\n"
              "35 34 30 30 32 31 37 2C 39 2E 32 2E 30 0A         5400217,9.2.0.  \n");
}

// runTerminalMacro runs the stored macro its repeat count of times without a session. Macro 0
// fails because macro numbers start at 1.
TEST_F(TerminalSimTest, AMacroRunsWithoutAWindow) {
    saveMacro(4, {"", "CHDR OFF;*IDN?", 2});
    std::ostringstream out;
    ASSERT_TRUE(runTerminalMacro(link, 4, out, false, kQuietMs));
    EXPECT_EQ(out.str(), kIdentity + "\n" + kIdentity + "\n");
    EXPECT_FALSE(runTerminalMacro(link, 0, out, false, kQuietMs));
}

}  // namespace
}  // namespace corvix
