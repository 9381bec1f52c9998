// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <strings.h>
#include <algorithm>
#include <string>
#include <vector>

#include "comm/InstrumentTransfer.h"
#include "comm/NetworkLink.h"
#include "massstorage/DsoMedium.h"
#include "massstorage/MediaKinds.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// A simulated instrument of one preset on the network, identified as the program does.
class MediumOnSimulator {
public:
    // Identifies the link before any test sends commands over it.
    explicit MediumOnSimulator(const char* preset) : instrument(preset) {
        link.Identify(false, 2.0f);
    }
    void mark(const std::string& word, bool sim::StoredMedium::*flag, bool value) {
        instrument.engine.withInstrument(
            [&](sim::Instrument& i) { i.media.find(word)->*flag = value; });
    }
    // Queries the header mode. The listing tests use it to confirm that the mode reads SHORT after
    // a listing.
    std::string headerMode() {
        link.WriteString("CHDR?");
        return link.ReadReply(80);
    }

    // Declaration order matters: link is built from the address of the instrument declared before
    // it.
    test::TestContext context;
    test::NetworkInstrument instrument;
    NetworkLink link{instrument.address()};
};

std::vector<std::string> namesOf(const DsoMedium& medium) {
    std::vector<std::string> names;
    for (const DsoFileEntry& entry : medium.entries) {
        names.push_back(entry.name);
    }
    return names;
}

// Exact, case-sensitive comparison of entry names.
bool lists(const DsoMedium& medium, const std::string& name) {
    const auto names = namesOf(medium);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// kind selects the classic medium, and path is the directory to list.
struct ClassicListingCase {
    int kind;
    const char* path;
    const char* absentWord;  // medium taken out first, or empty
    const char* expected;    // an entry name, or empty for an empty list
    bool directories;
};

// A listing returns 1 even for an absent medium, with no entries. Every classic entry has size64
// -1. In the floppy root every entry is a directory; elsewhere none are.
TEST(MassStorageSim, ClassicListings) {
    const ClassicListingCase cases[] = {
        {kMemoryCard, "", "", "PANEL1.PNL", false},
        {kHardDisk, "\\VIREON_2.DIR\\", "", "MASK1.MSK", false},
        {kFloppyDisk, "\\", "", "VIREON_2.DIR", true},
        {kFloppyDisk, "", "FLPY", "", false},
    };
    for (const ClassicListingCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.absentWord);
        MediumOnSimulator sim("classic");
        // A non-empty word marks that stored medium absent before listing.
        if (*c.absentWord) {
            sim.mark(c.absentWord, &sim::StoredMedium::present, false);
        }
        DsoMedium medium(sim.link, c.kind);
        EXPECT_EQ(medium.ListDirectory(c.path, nullptr, kListAll, 3.0f), 1);
        EXPECT_EQ(medium.entries.empty(), !*c.expected);
        if (*c.expected) {
            EXPECT_TRUE(lists(medium, c.expected)) << testing::PrintToString(namesOf(medium));
        }
        for (const DsoFileEntry& entry : medium.entries) {
            EXPECT_EQ(entry.isClassicDirectory(), c.directories) << entry.name;
            EXPECT_EQ(entry.size64, -1);
        }
        // After a listing, the header mode reads SHORT.
        EXPECT_EQ(sim.headerMode(), "CHDR SHORT\n");
    }
}

TEST(MassStorageSim, ClassicEmptyPathFindsTheInstrumentsDirectory) {
    MediumOnSimulator sim("classic");
    DsoMedium medium(sim.link, kMemoryCard);
    ASSERT_EQ(medium.ListDirectory("", nullptr, kListAll, 3.0f), 1);
    // An empty path makes the medium adopt the instrument's directory as its current one.
    EXPECT_EQ(medium.currentDirectory, "VIREON_1.DIR");
    const auto panel = std::find_if(medium.entries.begin(), medium.entries.end(),
                                    [](const DsoFileEntry& e) { return e.name == "PANEL1.PNL"; });
    ASSERT_NE(panel, medium.entries.end());
    EXPECT_EQ(panel->extension, "PNL");
    EXPECT_GT(panel->size32, 0);
    // "dd-MON-yyyy hh:mm:ss" is 20 characters.
    EXPECT_EQ(panel->dateTime.size(), 20u);  // "dd-MON-yyyy hh:mm:ss"
}

struct NovaListingCase {
    const char* directory;
    int flags;
    const char* expected;
    const char* absent;
};

// Newer listings ignore the path argument and list the directory set with SwitchDirectory. The
// flags keep files, directories or both, and absent names check the filter.
TEST(MassStorageSim, NovaListings) {
    const NovaListingCase cases[] = {
        {"\\", kListAll, "Traces", ""},
        {"\\", kListAll, "readme.txt", ""},
        {"\\", kListDirectories, "Panels", "readme.txt"},
        {"\\", kListFiles, "page.html", "Traces"},
        {"\\Traces\\", kListAll, "Old", "Panels"},
    };
    for (const NovaListingCase& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " + std::to_string(c.flags));
        MediumOnSimulator sim("nova");
        // A newer medium is made from its drive letter rather than a kind.
        DsoMedium medium(sim.link, 'C');
        medium.SwitchDirectory(c.directory);
        EXPECT_EQ(medium.ListDirectory("ignored", nullptr, c.flags, 3.0f), 1);
        EXPECT_TRUE(lists(medium, c.expected)) << testing::PrintToString(namesOf(medium));
        EXPECT_FALSE(lists(medium, c.absent));
        EXPECT_EQ(sim.headerMode(), "CHDR SHORT\n");
    }
}

// The status query also fills the drive's type, label and sizes. 4ull << 30 is 4 GiB and 40ull <<
// 30 is 40 GiB. Drive D is marked write-protected and A absent, to show both states.
TEST(MassStorageSim, NovaDriveInformationAndStatus) {
    MediumOnSimulator sim("nova");
    sim.mark("D", &sim::StoredMedium::writeProtected, true);
    sim.mark("A", &sim::StoredMedium::present, false);
    DsoMedium system(sim.link, 'C');
    const auto status = system.QueryMediumStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->statusText, "OK");
    EXPECT_EQ(system.driveType, 4);
    EXPECT_EQ(system.volumeLabel, "SYSTEM");
    EXPECT_GT(system.freeBytes, 4ull << 30);
    EXPECT_EQ(system.sizeBytes, 40ull << 30);
    DsoMedium stick(sim.link, 'D');
    EXPECT_TRUE(stick.QueryMediumStatus()->writeProtected());
    DsoMedium floppy(sim.link, 'A');
    EXPECT_EQ(floppy.QueryMediumStatus()->statusText, "NONE");
}

// The card size 8u << 20 is 8388608 bytes.
TEST(MassStorageSim, ClassicStatusOfEachState) {
    MediumOnSimulator sim("classic");
    sim.mark("HDD", &sim::StoredMedium::writeProtected, true);
    sim.mark("FLPY", &sim::StoredMedium::present, false);
    DsoMedium card(sim.link, kMemoryCard);
    const auto cardStatus = card.QueryMediumStatus();
    ASSERT_TRUE(cardStatus);
    EXPECT_EQ(cardStatus->accessText, "RW");
    EXPECT_EQ(cardStatus->sizeBytes, 8u << 20);
    EXPECT_EQ(cardStatus->batteryText, "OK");
    DsoMedium disk(sim.link, kHardDisk);
    EXPECT_TRUE(disk.QueryMediumStatus()->writeProtected());
    DsoMedium floppy(sim.link, kFloppyDisk);
    EXPECT_TRUE(floppy.QueryMediumStatus()->absent());
    // A shorter timeout makes the unanswered query of the unfitted virtual disk fail quickly. That
    // failure produces the single message counted at the end.
    sim.link.SetTimeout(0.5f);
    DsoMedium virtualDisk(sim.link, kVirtualDisk);  // not fitted: the query gets no answer
    EXPECT_FALSE(virtualDisk.QueryMediumStatus());
    EXPECT_EQ(sim.context.ui.messages.size(), 1u);
}

TEST(MassStorageSim, RecallAndExecuteNameTheMedium) {
    struct Case {
        const char* preset;
        const char* destination;
        const char* sent;
    };
    // An empty destination sends EXECUTE without a prefix; a named destination sends RECALL
    // prefixed with it. The newer preset names its medium HDD and passes the full path.
    const Case cases[] = {
        {"classic", "", "EXECUTE DISK,CARD,FILE,'AUTOEXEC.DSO';ALST?"},
        {"classic", "M2", "M2:RECALL DISK,CARD,FILE,'SC1.001';ALST?"},
        {"nova", "M3", "M3:RECALL DISK,HDD,FILE,'C:\\readme.txt';ALST?"},
    };
    for (const Case& c : cases) {
        MediumOnSimulator sim(c.preset);
        DsoMedium medium = std::string(c.preset) == "classic" ? DsoMedium(sim.link, kMemoryCard)
                                                              : DsoMedium(sim.link, 'C');
        const std::string name = *c.destination == 0  ? "AUTOEXEC.DSO"
                                 : medium.isClassic() ? "SC1.001"
                                                      : "C:\\readme.txt";
        EXPECT_EQ(medium.RecallOrExecuteFile(name, c.destination), 1);
        // The exact command string must appear in the simulator's log.
        EXPECT_THAT(sim.instrument.engine.commandLog(), testing::Contains(c.sent));
    }
    MediumOnSimulator classic("classic");
    DsoMedium card(classic.link, kMemoryCard);
    EXPECT_EQ(card.RecallPanelFile("PANEL1.PNL"), 1);
    EXPECT_THAT(classic.instrument.engine.commandLog(),
                testing::Contains("RECALL_PANEL DISK,CARD,FILE,'PANEL1.PNL';ALST?"));
    EXPECT_EQ(card.QueryMenuText(), "\"MASS STORAGE\"\n");
}

// medium is the word that mark uses. On the newer preset its first letter is also the drive
// letter.
struct DeleteCase {
    const char* preset;
    const char* medium;  // command word or drive letter
    const char* directory;
    const char* file;
    bool writeProtected;
    int result;
};

// 0 means deleted and 53 means write-protected. A lower-case name and an empty name also give 0.
// Afterwards the directory is listed again and names are compared regardless of case. A file may
// stay only if it was protected and its name was not empty.
TEST(MassStorageSim, DeleteRemoteFile) {
    const DeleteCase cases[] = {
        {"classic", "CARD", "VIREON_1.DIR", "PANEL1.PNL", false, 0},
        {"classic", "CARD", "VIREON_1.DIR", "panel2.pnl", false, 0},
        {"classic", "CARD", "VIREON_1.DIR", "PANEL1.PNL", true, 53},
        {"classic", "CARD", "VIREON_1.DIR", "", false, 0},
        {"nova", "C", "\\Traces\\", "readme.txt", false, 0},
        {"nova", "D", "\\", "readme.txt", true, 53},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + c.medium + " " + c.file);
        MediumOnSimulator sim(c.preset);
        // Only the row's own medium is marked, so the other media keep the preset's state.
        sim.mark(c.medium, &sim::StoredMedium::writeProtected, c.writeProtected);
        DsoMedium medium = std::string(c.preset) == "classic" ? DsoMedium(sim.link, kMemoryCard)
                                                              : DsoMedium(sim.link, c.medium[0]);
        medium.SwitchDirectory(c.directory);
        InstrumentTransfer transfer(sim.link);
        EXPECT_EQ(transfer.DeleteRemoteFile(medium, c.file), c.result);
        medium.ListDirectory(c.directory, nullptr, kListFiles, 3.0f);
        const bool stays = std::any_of(
            medium.entries.begin(), medium.entries.end(),
            [&](const DsoFileEntry& e) { return strcasecmp(e.name.c_str(), c.file) == 0; });
        EXPECT_EQ(stays, c.writeProtected && *c.file);
    }
}

}  // namespace
}  // namespace corvix
