// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "engine/PanelImage.h"
#include "panels/PanelFileHeader.h"
#include "panels/PanelFolder.h"
#include "panels/PanelLibrary.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace corvix {
namespace {

// True for any existing path, folders included.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The panel library against the simulated instrument over a real socket: the files it
// writes, and that a panel sent back really restores the instrument's set-up.
class PanelLibrarySimTest : public testing::TestWithParam<const char*> {
protected:
    // The link is added and made active before Identify, because link() always returns the
    // registry's active device.
    PanelLibrarySimTest() : instrument(GetParam()) {
        devices.setActiveIndex(
            devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
        // Identification runs once here, before any test sends or fetches a panel.
        link().Identify(false, 1.0f);
        EXPECT_TRUE(PanelFolder::prepare());
    }

    DeviceLink& link() { return devices.GetActiveDevice(); }
    // Every instrument but "nova" uses .PNL block files; "nova" uses .VSS scripts.
    bool classic() const { return std::string(GetParam()) != "nova"; }
    // Settings are compared whole, so any change made on the instrument shows up as inequality.
    sim::PanelSettings settings() { return instrument.engine.snapshot().settings; }
    // The panel image the simulator would produce for its current settings and preset, used as the
    // reference for what getPanel saves.
    std::string simulatorPanel() {
        return sim::PanelImage::write(settings(), instrument.engine.preset());
    }
    std::string file(const std::string& name) {
        return PanelFolder::pathOf(name + (classic() ? ".PNL" : ".VSS"));
    }
    // Returns the commands logged since index first. The min clamp makes a first beyond the log's
    // end give an empty vector instead of an out-of-range iterator.
    std::vector<std::string> logFrom(size_t first) {
        std::vector<std::string> log = instrument.engine.commandLog();
        return {log.begin() + static_cast<long>(std::min(first, log.size())), log.end()};
    }

    // Members are built in declaration order, so the context exists before the instrument starts,
    // and devices exists before library takes a reference to it.
    test::TestContext context;
    test::NetworkInstrument instrument;
    DeviceRegistry devices;
    PanelLibrary library{devices};
};

TEST_P(PanelLibrarySimTest, AFetchedPanelSentBackRestoresTheInstrument) {
    const std::string panel = simulatorPanel();
    const sim::PanelSettings before = settings();
    // On failure the UI messages are printed to explain why.
    ASSERT_EQ(library.getPanel(file("mine")), file("mine"))
        << testing::PrintToString(context.ui.messageTexts());

    // A classic panel keeps its block header; a script loses its checksum text.
    std::string expected = panel;
    // A 60-byte panel, for example, is saved as "#9000000060" followed by the panel.
    if (classic()) {
        char header[16];
        std::snprintf(header, sizeof header, "#9%09zu", panel.size());
        expected = header + panel;
    } else {
        ASSERT_THAT(panel, testing::EndsWith("\r\nffffffff"));
        // Dropping the last 8 chars removes exactly "ffffffff" and keeps the final "\r\n".
        expected = panel.substr(0, panel.size() - 8);
    }
    // Reads back the saved file by its last path component under data/Panels.
    EXPECT_EQ(context.data.read("data/Panels/" + file("mine").substr(file("mine").rfind('/') + 1)),
              expected);
    // Classic files report the preset's software version as decimal text; scripts report the
    // product text from their first comment line.
    EXPECT_EQ(PanelFileHeader::readVersionText(file("mine")),
              classic()
                  ? std::to_string(sim::PanelImage::softwareVersion(instrument.engine.preset()))
                  : "VIREON KE6100A");

    // Changed on the instrument, then sent back.
    for (const char* change :
         {"TDIV 5E-3", "C1:VDIV 2", "C2:OFST 0.25", "TRSE EDGE,SR,C3", "TRMD NORM", "C4:CPL GND"}) {
        // Changes the timebase, two channels' scale and offset, the trigger source and mode, and a
        // coupling, so the restore has several settings to undo.
        ASSERT_TRUE(link().WriteString(change));
    }
    // Waits until the instrument has applied the writes, so the settings compared next are final.
    ASSERT_TRUE(link().WaitForOPC());
    ASSERT_NE(settings(), before);
    // The timebase set as 5E-3 comes back in the instrument's own notation.
    EXPECT_THAT(library.asciiPanel(), HasSubstr("TDIV 5.00E-03 S"));
    ASSERT_TRUE(library.sendPanel(file("mine")))
        << testing::PrintToString(context.ui.messageTexts());
    EXPECT_EQ(settings(), before);
    // After sending, the link is left at the library's send timeout.
    EXPECT_EQ(link().GetTimeout(), PanelLibrary::kSendTimeout);
    // The restore is exact: the instrument would now write the same bytes as before the changes.
    EXPECT_EQ(simulatorPanel(), panel);
    EXPECT_THAT(library.asciiPanel(), HasSubstr("TDIV 2.00E-04 S"));
    // A full round trip raises no message.
    EXPECT_THAT(context.ui.messageTexts(), IsEmpty());
    // The progress windows of the two transfers.
    ASSERT_EQ(context.ui.progress.size(), 2u);
    EXPECT_EQ(context.ui.progress[0].text, text(StringId::ReadingPanel));
    EXPECT_EQ(context.ui.progress[1].text, text(StringId::SendingPanel));
}

// The classic file is a block header with only the magic after it; the script lacks the leading
// comment line. Both fail the header check, so the instrument's settings and the file on disk stay
// as they were.
TEST_P(PanelLibrarySimTest, AMalformedPanelIsRefusedAndChangesNothing) {
    const sim::PanelSettings before = settings();
    const std::string damaged = classic() ? "#9000000008AAAA5555" : "On Error Resume Next\r\n";
    context.data.write("data/Panels/" + file("bad").substr(file("bad").rfind('/') + 1), damaged);
    EXPECT_FALSE(library.sendPanel(file("bad")));
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::SendPanelFailed)));
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(context.data.read("data/Panels/" + file("bad").substr(file("bad").rfind('/') + 1)),
              damaged);
}

TEST_P(PanelLibrarySimTest, APanelThatCannotBeReadIsNeverSent) {
    // Both attempts, a missing file and an empty one, must report CouldNotReadPanelFromDisk.
    context.data.write("data/Panels/empty.PNL", "");
    for (const std::string& name : {std::string("missing.PNL"), std::string("empty.PNL")}) {
        // Messages are cleared each round, so back() is this attempt's message.
        context.ui.messages.clear();
        // The log size before the attempt, so only commands sent by this attempt are checked for a
        // PNSU.
        const size_t logged = instrument.engine.commandLog().size();
        EXPECT_FALSE(library.sendPanel(PanelFolder::pathOf(name)));
        ASSERT_FALSE(context.ui.messages.empty());
        EXPECT_EQ(context.ui.messages.back().text, text(StringId::CouldNotReadPanelFromDisk));
        for (const std::string& message : logFrom(logged)) {
            EXPECT_THAT(message, testing::Not(StartsWith("PNSU"))) << name;
        }
    }
}

// The fifteen queries in order with short headers, and the person's header mode put back.
TEST_P(PanelLibrarySimTest, TheAsciiPanelAsksItsQueriesAndRestoresTheHeaderMode) {
    // A query after each step: a message written is in the log once the query's reply came.
    ASSERT_TRUE(link().WriteString("CHDR LONG"));
    // The wait puts CHDR LONG in the log before the starting index is taken.
    ASSERT_TRUE(link().WaitForOPC());
    const size_t logged = instrument.engine.commandLog().size();
    const std::string panel = library.asciiPanel();
    // This wait's *OPC? is logged after everything asciiPanel sent, so it closes the expected
    // sequence.
    ASSERT_TRUE(link().WaitForOPC());
    // The header mode is queried first, switched to SHORT for the queries, and then set back to
    // the value read, here LONG.
    std::vector<std::string> expected = {"CHDR?", "CHDR SHORT"};
    expected.insert(expected.end(), PanelLibrary::kAsciiQueries.begin(),
                    PanelLibrary::kAsciiQueries.end());
    expected.insert(expected.end(), {"CHDR LONG", "*OPC?"});
    EXPECT_EQ(logFrom(logged), expected);
    EXPECT_EQ(instrument.engine.snapshot().headerMode, sim::HeaderMode::Long);
    // One line per query.
    EXPECT_EQ(std::count(panel.begin(), panel.end(), '\n'), 15);
    for (const char* reply :
         {"CRMS OFF;CRST HABS", "TA:TRACE ON;TA:SEL ON;TA:DEF EQN,'-C1'", "HCSU DEV,", "TRMD AUTO;",
          "TRSE EDGE,SR,C1", "EX:TRCP DC;", "LINE:TRSL POS",
          "C1:ATTN 1;C1:BNC OFF;C1:BWL OFF;C1:CPL D1M", "C4:VDIV 5.00E-01 V"}) {
        EXPECT_THAT(panel, HasSubstr(reply));
    }
    // Every query got a reply.
    EXPECT_THAT(panel, testing::Not(HasSubstr("no reply")));
    // asciiPanel leaves the link's timeout at 10.0.
    EXPECT_EQ(link().GetTimeout(), 10.0f);
}

// "classic" and "57xx" go the .PNL path and "nova" the .VSS path.
INSTANTIATE_TEST_SUITE_P(Instruments, PanelLibrarySimTest,
                         testing::Values("classic", "57xx", "nova"));

// Deleting and renaming the files of the folder.
class PanelFileOperationsTest : public testing::Test {
protected:
    // Each file holds a distinct one-byte block, so any overwrite or mix-up shows in its contents.
    // taken.PNL exists to block a rename.
    PanelFileOperationsTest() {
        EXPECT_TRUE(PanelFolder::prepare());
        context.data.write("data/Panels/first.PNL", "#9000000001A");
        context.data.write("data/Panels/second.pnl", "#9000000001B");
        context.data.write("data/Panels/taken.PNL", "#9000000001C");
    }
    // Looks the file up through the classic listing. If it is missing, the test fails and an empty
    // PanelFile is returned.
    PanelFile find(const std::string& name) {
        IdentificationRecord classic;
        classic.modelFamily = kFamilyClassic;
        for (const PanelFile& file : PanelFolder::list(classic)) {
            if (file.name == name) {
                return file;
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return {};
    }

    test::TestContext context;
    DeviceRegistry devices;
    PanelLibrary library{devices};
};

TEST_F(PanelFileOperationsTest, RenameKeepsTheExtensionAndNeverReplacesAFile) {
    // Renaming onto an existing name fails and reports the target with the original extension
    // added. "../outside" and an empty name are refused as not plain. No file is touched.
    EXPECT_FALSE(library.renamePanel(find("first"), "taken"));
    EXPECT_FALSE(library.renamePanel(find("first"), "../outside"));
    EXPECT_FALSE(library.renamePanel(find("first"), ""));
    EXPECT_EQ(context.ui.messageTexts(),
              (std::vector<std::string>{formatText(text(StringId::PanelFileExists), "taken.PNL"),
                                        text(StringId::PanelNameNotPlain),
                                        text(StringId::PanelNameNotPlain)}));
    EXPECT_EQ(context.data.read("data/Panels/taken.PNL"), "#9000000001C");
    EXPECT_EQ(context.data.read("data/Panels/first.PNL"), "#9000000001A");

    // The file keeps its own extension, so "third.PNL" for second.pnl becomes third.PNL.pnl.
    ASSERT_TRUE(library.renamePanel(find("second"), "third.PNL"));
    EXPECT_EQ(context.data.read("data/Panels/third.PNL.pnl"), "#9000000001B")
        << "a typed extension becomes part of the name";
    // Renaming a file to its own name succeeds and leaves its contents as they were.
    EXPECT_TRUE(library.renamePanel(find("first"), "first"));
    EXPECT_EQ(context.data.read("data/Panels/first.PNL"), "#9000000001A");
}

TEST_F(PanelFileOperationsTest, DeleteAsksFirst) {
    // Answers are used in order: No to the first question, then Yes.
    context.ui.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(library.deletePanel(find("first")));
    EXPECT_TRUE(exists(PanelFolder::pathOf("first.PNL")));
    EXPECT_TRUE(library.deletePanel(find("first")));
    EXPECT_FALSE(exists(PanelFolder::pathOf("first.PNL")));
    EXPECT_EQ(context.ui.questions,
              std::vector<std::string>(2, text(StringId::ConfirmDeletePanel)));
    // A file that is not on disk: even after Yes the delete fails. CouldNotDeletePanel is then the
    // only message, since the No answer raised none.
    PanelFile gone;
    gone.fileName = "gone.PNL";
    context.ui.answers = {Answer::Yes};
    EXPECT_FALSE(library.deletePanel(gone));
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::CouldNotDeletePanel)));
}

TEST(PanelGetFailureTest, APanelCutOffWritesNoFile) {
    test::TestContext context;
    sim::NetworkOptions options;
    // The simulated connection closes after 300 bytes, cutting the panel transfer short.
    options.faults.closeAfterBytes = 300;
    test::NetworkInstrument instrument("classic", options);
    DeviceRegistry devices;
    devices.setActiveIndex(
        devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
    ASSERT_TRUE(PanelFolder::prepare());
    const std::string path = PanelFolder::pathOf("never.PNL");
    EXPECT_FALSE(PanelLibrary(devices).getPanel(path));
    // A cut-off transfer leaves no partial file behind.
    EXPECT_FALSE(exists(path));
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre(text(StringId::CouldNotGetPanel)));
}

TEST(PanelSendRuleTest, ANewerInstrumentOfKnownVersionTakesNoClassicPanel) {
    struct Case {
        int family;
        int versionNumber;
        const char* file;
        bool allowed;
    };
    // A newer instrument with a nonzero version refuses .PNL files, while version 0 accepts them.
    // A classic instrument accepts a lower-case .pnl. An unknown family is refused "x.pnl.vss".
    const std::vector<Case> cases = {
        {kFamilyNewer, 620, "a.PNL", false},     {kFamilyNewer, 620, "a.vss", true},
        {kFamilyNewer, 0, "a.PNL", true},        {kFamilyClassic, 920, "a.pnl", true},
        {kFamilyUnknown, 5, "x.pnl.vss", false},
    };
    for (const Case& c : cases) {
        IdentificationRecord ident;
        ident.modelFamily = c.family;
        ident.versionNumber = c.versionNumber;
        EXPECT_EQ(PanelLibrary::sendAllowed(ident, c.file), c.allowed) << c.file;
    }
}

}  // namespace
}  // namespace corvix
