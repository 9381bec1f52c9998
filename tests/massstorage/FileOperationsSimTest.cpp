// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "comm/NetworkLink.h"
#include "massstorage/FileOperations.h"
#include "massstorage/MediaKinds.h"
#include "massstorage/RemoteNames.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// Bundles a test context, a simulated instrument, a link to it, the discovered media and a
// FileOperations object. Members are built in declaration order: the instrument must exist before
// link reads its address, and link before operations. The constructor body runs last, so
// identification comes before media discovery.
class Explorer {
public:
    explicit Explorer(const char* preset) : instrument(preset) {
        link.Identify(false, 2.0f);
        media = FileOperations::DiscoverMedia(link);
    }
    // Sets one bool field, chosen by pointer to member, on the stored medium with that word. find
    // is dereferenced unchecked, so the word must exist in the simulator.
    void mark(const std::string& word, bool sim::StoredMedium::*flag, bool value) {
        instrument.engine.withInstrument(
            [&](sim::Instrument& i) { i.media.find(word)->*flag = value; });
    }
    std::string stored(const std::string& word, const std::string& directory,
                       const std::string& name) {
        return instrument.engine.withInstrument([&](sim::Instrument& i) {
            const auto* folder = i.media.find(word)->directory(directory);
            const auto file = folder->files.find(sim::MediaStore::upper(name));
            return file == folder->files.end() ? std::string("<none>") : file->second.content;
        });
    }
    // at throws std::out_of_range for an index past the discovered media.
    DsoMedium& medium(std::size_t index) { return media.at(index); }
    // Matches on the text before the first '%', so a formatted message counts by its fixed head.
    // For example, "Cannot send %s" matches "Cannot send A.TXT". A string that begins with '%' has
    // an empty head and matches any message.
    bool said(StringId id) {
        const std::string wanted = text(id);
        const std::string head = wanted.substr(0, wanted.find('%'));
        for (const auto& message : context.ui.messages) {
            if (message.text.rfind(head, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    test::TestContext context;
    test::NetworkInstrument instrument;
    NetworkLink link{instrument.address()};
    std::vector<DsoMedium> media;
    FileOperations operations{link};
};

// Both presets give three media. Classic media are named by kind; newer ones by volume label and
// drive letter.
TEST(FileOperationsSim, DiscoversTheMediaOfBothGenerations) {
    Explorer classic("classic");
    ASSERT_EQ(classic.media.size(), 3u);
    EXPECT_EQ(classic.medium(0).DisplayName(), "Memory Card");
    EXPECT_EQ(classic.medium(2).MediumWord(), "HDD");
    Explorer nova("nova");
    ASSERT_EQ(nova.media.size(), 3u);
    EXPECT_EQ(nova.medium(0).DisplayName(), "Floppy Disk (A:)");
    EXPECT_EQ(nova.medium(1).DisplayName(), "SYSTEM (C:)");
}

TEST(FileOperationsSim, RoundTripIsByteIdentical) {
    for (const char* preset : {"classic", "nova"}) {
        SCOPED_TRACE(preset);
        Explorer explorer(preset);
        // With three media this is index 1: the floppy on classic and SYSTEM (C:) on the newer
        // preset.
        DsoMedium& medium = explorer.medium(explorer.media.size() - 2);
        const std::string directory = medium.isClassic() ? "VIREON_1.DIR" : "\\Traces";
        medium.SwitchDirectory(directory);
        const std::string name = medium.isClassic() ? "SC1.001" : "C1Trace00001.trc";
        // The fetched copy is compared against the bytes the simulator holds for that same file.
        ASSERT_EQ(explorer.operations.fetchFiles(medium, {name}, explorer.context.data.path()), 1);
        const std::string fetched = explorer.context.data.read(name);
        EXPECT_EQ(fetched, explorer.stored(medium.MediumWord(), directory, name));
        // The file is renamed so that sending it back creates a new remote file. The second
        // comparison can then only pass if the upload itself wrote the bytes.
        std::filesystem::rename(explorer.context.data.file(name),
                                explorer.context.data.file("BACK.BIN"));
        ASSERT_EQ(explorer.operations.sendFiles(medium, directory,
                                                {explorer.context.data.file("BACK.BIN")}, nullptr),
                  1);
        EXPECT_EQ(explorer.stored(medium.MediumWord(), directory, "BACK.BIN"), fetched);
    }
}

// state sets the floppy's flags, and bytes is the size of the local file. message is the text
// expected whenever nothing is sent.
struct SendCase {
    const char* state;  // "wp", "absent", "full" or ""
    std::size_t bytes;
    StringId message;
    int sent;
};

TEST(FileOperationsSim, SendChecksTheMediumFirst) {
    const SendCase cases[] = {
        {"wp", 10, StringId::TargetWriteProtected, 0},
        {"absent", 10, StringId::TargetNotInserted, 0},
        {"", 1474560, StringId::FileDoesNotFit, 0},  // larger than the whole floppy
        {"", 0, StringId::TargetNotInserted, 0},     // an empty file is not sent, silently
        {"", 10, StringId::TargetNotInserted, 1},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.bytes));
        Explorer explorer("classic");
        // Both flags are set in every case, so each row's state is explicit rather than left at
        // the preset's default.
        explorer.mark("FLPY", &sim::StoredMedium::writeProtected, std::string(c.state) == "wp");
        explorer.mark("FLPY", &sim::StoredMedium::present, std::string(c.state) != "absent");
        // A file of 1474560 bytes exceeds the whole floppy. A file of 0 bytes is skipped without
        // any message.
        const std::string path = explorer.context.data.write("NEW.TXT", std::string(c.bytes, 'x'));
        EXPECT_EQ(
            explorer.operations.sendFiles(explorer.medium(1), "VIREON_1.DIR", {path}, nullptr),
            c.sent);
        // A message is expected only when nothing was sent and the file was not empty. So the
        // empty-file and success rows require that the named message was not shown.
        EXPECT_EQ(explorer.said(c.message), c.sent == 0 && c.bytes != 0);
    }
}

// The first send stores "old" under both names without any question. Each choice then answers one
// replace prompt in order. With YesToAll, one answer covers both files. With Cancel, neither file
// is replaced. With No then Yes, only the second file is replaced.
TEST(FileOperationsSim, ReplaceAnswersDecideWhatIsSent) {
    struct Case {
        std::vector<int> choices;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {{FileOperations::kReplaceYesToAll}, "new", "new"},
        {{FileOperations::kReplaceCancel}, "old", "old"},
        {{FileOperations::kReplaceNo, FileOperations::kReplaceYes}, "old", "new"},
    };
    for (const Case& c : cases) {
        Explorer explorer("nova");
        DsoMedium& system = explorer.medium(1);
        system.SwitchDirectory("\\");
        const std::string a = explorer.context.data.write("ONE.TXT", "old");
        const std::string b = explorer.context.data.write("TWO.TXT", "old");
        ASSERT_EQ(explorer.operations.sendFiles(system, "\\", {a, b}, nullptr), 2);
        explorer.context.data.write("ONE.TXT", "new");
        explorer.context.data.write("TWO.TXT", "new");
        explorer.context.ui.choices.assign(c.choices.begin(), c.choices.end());
        // The second send finds both names already present and asks.
        explorer.operations.sendFiles(system, "\\", {a, b}, nullptr);
        // The same name in other letter case counts as existing.
        EXPECT_EQ(explorer.stored("C", "\\", "one.txt"), c.first);
        EXPECT_EQ(explorer.stored("C", "\\", "two.txt"), c.second);
    }
}

// Classic media take short names. "measurement.data" becomes MEASUR~1.DAT, and "scope.txt" is only
// upper-cased. The names actually used are collected in sent.
TEST(FileOperationsSim, ClassicNamesAreShortened) {
    Explorer explorer("classic");
    const std::string longName = explorer.context.data.write("measurement.data", "abc");
    const std::string shortName = explorer.context.data.write("scope.txt", "abc");
    std::vector<std::string> sent;
    explorer.operations.sendFiles(explorer.medium(0), "VIREON_1.DIR", {longName, shortName}, &sent);
    EXPECT_EQ(sent, (std::vector<std::string>{"MEASUR~1.DAT", "SCOPE.TXT"}));
    EXPECT_TRUE(explorer.said(StringId::SentUnderShortName));
}

// Adds entries with names that are unfit for local files. Exactly five are refused with a message,
// and the rest are fetched into a subfolder.
TEST(FileOperationsSim, HostileNamesAreRefusedAndTheOthersFetched) {
    Explorer explorer("nova");
    explorer.instrument.engine.withInstrument(
        [](sim::Instrument& i) { i.media.addHostileNames(); });
    DsoMedium& system = explorer.medium(1);
    system.SwitchDirectory("\\");
    // Lists files only, so every name passed on to fetchFiles is a file entry.
    system.ListDirectory("\\", nullptr, kListFiles, 3.0f);
    std::vector<std::string> names;
    for (const DsoFileEntry& entry : system.entries) {
        names.push_back(entry.name);
    }
    const std::string folder = explorer.context.data.path() + "/in";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(explorer.operations.fetchFiles(system, names, folder),
              static_cast<int>(names.size()) - 5);
    std::size_t refused = 0;
    for (const auto& message : explorer.context.ui.messages) {
        refused += message.text.find("is not copied") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refused, 5u);
    // Walks the whole data folder. Every path must be the subfolder itself or lie below it, so no
    // refused name wrote anywhere else.
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(explorer.context.data.path())) {
        EXPECT_EQ(file.path().parent_path().string().rfind(folder, 0) == 0 ||
                      file.path().string() == folder,
                  true)
            << file.path();
    }
}

// On the newer preset, an existing local file prompts exactly one question, and the queued choice
// decides the outcome. The classic preset overwrites without asking.
TEST(FileOperationsSim, AFetchAsksBeforeReplacingOnNewInstrumentsOnly) {
    struct Case {
        const char* preset;
        std::vector<int> choices;
        bool replaced;
        bool asked;
    };
    const Case cases[] = {{"nova", {FileOperations::kReplaceNo}, false, true},
                          {"nova", {FileOperations::kReplaceYes}, true, true},
                          {"classic", {}, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        Explorer explorer(c.preset);
        DsoMedium& medium = explorer.medium(1);
        const bool classic = medium.isClassic();
        medium.SwitchDirectory(classic ? "VIREON_1.DIR" : "\\");
        const std::string name = classic ? "PANEL1.PNL" : "readme.txt";
        explorer.context.data.write(name, "mine");
        explorer.context.ui.choices.assign(c.choices.begin(), c.choices.end());
        explorer.operations.fetchFiles(medium, {name}, explorer.context.data.path());
        // A replaced file no longer holds "mine".
        EXPECT_EQ(explorer.context.data.read(name) != "mine", c.replaced);
        EXPECT_EQ(explorer.context.ui.questions.size(), c.asked ? 1u : 0u);
    }
}

// A missing remote file counts 0 sent, leaves no empty or partial local file, and shows the
// transfer failure.
TEST(FileOperationsSim, AFailedFetchLeavesNoFile) {
    Explorer explorer("classic");
    explorer.medium(0).SwitchDirectory("VIREON_1.DIR");
    EXPECT_EQ(explorer.operations.fetchFiles(explorer.medium(0), {"MISSING.TXT"},
                                             explorer.context.data.path()),
              0);
    EXPECT_FALSE(std::filesystem::exists(explorer.context.data.file("MISSING.TXT")));
    EXPECT_TRUE(explorer.said(StringId::TransferFileFailed));
}

// The queued answer confirms or declines the delete. Declining keeps the file silently. A
// write-protected card keeps the file and reports the failure.
TEST(FileOperationsSim, DeleteAsksAndReportsProtection) {
    struct Case {
        Answer answer;
        bool writeProtected;
        bool gone;
        bool failureShown;
    };
    const Case cases[] = {{Answer::Yes, false, true, false},
                          {Answer::No, false, false, false},
                          {Answer::Yes, true, false, true}};
    for (const Case& c : cases) {
        Explorer explorer("classic");
        explorer.mark("CARD", &sim::StoredMedium::writeProtected, c.writeProtected);
        explorer.context.ui.answers = {c.answer};
        DsoMedium& card = explorer.medium(0);
        card.SwitchDirectory("VIREON_1.DIR");
        explorer.operations.deleteFiles(card, {"PANEL1.PNL"});
        EXPECT_EQ(explorer.stored("CARD", "\\VIREON_1.DIR", "PANEL1.PNL") == "<none>", c.gone);
        EXPECT_EQ(explorer.said(StringId::FilesNotDeleted), c.failureShown);
    }
}

// Names are relative to the current directory. A name containing "..\" is refused with a message.
// A non-empty directory cannot be deleted, but the newly made empty one can. The classic preset
// cannot create directories at all.
TEST(FileOperationsSim, DirectoriesOnNewInstruments) {
    Explorer explorer("nova");
    DsoMedium& system = explorer.medium(1);
    system.SwitchDirectory("\\Traces");
    EXPECT_TRUE(explorer.operations.createDirectory(system, "Fresh"));
    EXPECT_FALSE(explorer.operations.createDirectory(system, "..\\up"));
    EXPECT_TRUE(explorer.said(StringId::BadDirectoryName));
    EXPECT_FALSE(explorer.operations.deleteDirectory(system, "\\Traces"));
    EXPECT_TRUE(explorer.said(StringId::DirectoryNotEmpty));
    EXPECT_TRUE(explorer.operations.deleteDirectory(system, "\\Traces\\Fresh"));
    Explorer classic("classic");
    EXPECT_FALSE(classic.operations.createDirectory(classic.medium(0), "NEW"));
}

// state sets the medium's flags. The choices and answers are queued for the prompts. message names
// the error expected on failure.
struct FormatCase {
    const char* preset;
    std::size_t medium;
    const char* state;
    std::vector<int> choices;
    std::vector<Answer> answers;
    bool result;
    StringId message;
};

// FormatError serves only as "no specific message" here, because the check below excludes it.
// Declined or cancelled formats fail without a message. Classic medium 2 cannot be formatted at
// all, so its row has nothing queued.
TEST(FileOperationsSim, FormatAsksAndNamesTheError) {
    const FormatCase cases[] = {
        {"classic", 0, "", {}, {Answer::Yes}, true, StringId::FormatError},
        {"classic", 0, "", {}, {Answer::No}, false, StringId::FormatError},
        {"classic", 0, "wp", {}, {Answer::Yes}, false, StringId::FormatWriteProtected},
        {"classic", 0, "absent", {}, {Answer::Yes}, false, StringId::FormatNotPresent},
        {"classic", 1, "damaged", {0}, {Answer::Yes}, false, StringId::FormatDamaged},
        {"classic", 1, "", {1}, {Answer::No}, false, StringId::FormatError},
        {"classic", 1, "", {2}, {}, false, StringId::FormatError},
        {"classic", 2, "", {}, {}, false, StringId::CannotFormatMedium},
        {"nova", 0, "", {1}, {Answer::Yes}, true, StringId::FormatError},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.medium) + " " + c.state);
        Explorer explorer(c.preset);
        DsoMedium& medium = explorer.medium(c.medium);
        const std::string word = medium.MediumWord();
        const std::string state = c.state;
        // All three flags are set from the state in every row, so earlier rows leave nothing
        // behind.
        explorer.mark(word, &sim::StoredMedium::writeProtected, state == "wp");
        explorer.mark(word, &sim::StoredMedium::present, state != "absent");
        explorer.mark(word, &sim::StoredMedium::damaged, state == "damaged");
        explorer.context.ui.choices.assign(c.choices.begin(), c.choices.end());
        explorer.context.ui.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(explorer.operations.formatMedium(medium, FileOperations::kAsk), c.result);
        // A message is expected only when the format failed and the row names something other than
        // FormatError.
        EXPECT_EQ(explorer.said(c.message), !c.result && c.message != StringId::FormatError)
            << testing::PrintToString(explorer.context.ui.messages.size());
    }
}

TEST(FileOperationsSim, PropertiesOfACard) {
    Explorer explorer("classic");
    ASSERT_TRUE(explorer.operations.showProperties(explorer.medium(0)));
    const auto& message = explorer.context.ui.messages.back();
    EXPECT_EQ(message.caption, "Memory Card properties:");
    // The size is shown with apostrophe groupings, followed directly by the battery line.
    EXPECT_NE(message.text.find("Size: 8'388'608\nBattery status: OK"), std::string::npos)
        << message.text;
}

TEST(RemoteNames, SafeAndShortNames) {
    // Refused names: a parent path, a drive prefix, a slash, a control character, ".." itself and
    // the empty name.
    for (const char* bad : {"..\\EVIL.TXT", "C:EVIL.TXT", "A/B.TXT", "BEL\x07.TXT", "..", ""}) {
        EXPECT_FALSE(RemoteNames::isSafeLocalName(bad)) << bad;
    }
    EXPECT_TRUE(RemoteNames::isSafeLocalName("Setup 1.vss"));
    // Short names are upper-cased.
    EXPECT_EQ(RemoteNames::shortName("scope.txt", {}), "SCOPE.TXT");
    // MEASUR~1.DAT is already taken, so the counter moves to ~2.
    EXPECT_EQ(RemoteNames::shortName("measurement.data", {"MEASUR~1.DAT"}), "MEASUR~2.DAT");
    // The space is dropped and the name still gets a ~1 suffix, even though it fits.
    EXPECT_EQ(RemoteNames::shortName("a b.c", {}), "AB~1.C");
}

}  // namespace
}  // namespace corvix
