// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "comm/IdentificationRecord.h"
#include "panels/PanelFolder.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "support/TestContext.h"

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace corvix {
namespace {

// Each file gets the same truncated block header. The folder named folder.PNL and the
// extension-less "PNL" file should never be listed.
class PanelFolderTest : public testing::Test {
protected:
    PanelFolderTest() {
        // Runs in the constructor body, after the context member exists, so the panel folder is
        // made under that test's own data folder and profile.
        EXPECT_TRUE(PanelFolder::prepare());
        for (const char* name : {"a.PNL", "setup.pnl", "b.VSS", "c.vss", "notes.txt", "PNL"}) {
            context.data.write("data/Panels/" + std::string(name), "#9000000004AAAA");
        }
        ::mkdir(context.data.file("data/Panels/folder.PNL").c_str(), 0755);
    }

    // Only the family and version number are set; the rest of the record keeps its defaults.
    static IdentificationRecord ident(int family, int versionNumber) {
        IdentificationRecord record;
        record.modelFamily = family;
        record.versionNumber = versionNumber;
        return record;
    }

    // Constructed before the fixture's constructor body runs, so prepare and the writes above use
    // this context's data folder and UI.
    test::TestContext context;
};

TEST_F(PanelFolderTest, ThePanelFolderIsRecordedAndMade) {
    // prepare records the panel folder's full path in the profile under Paths/Panels.
    EXPECT_EQ(context.profile.getString("Paths", "Panels", ""), context.data.file("data/Panels"));
    EXPECT_EQ(PanelFolder::folder(), context.data.file("data/Panels"));
    struct stat info {};
    ASSERT_EQ(::stat(context.data.file("data/Panels").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A successful prepare raises no message.
    EXPECT_TRUE(context.ui.messages.empty());
}

// A plain file occupies the folder's path, so prepare fails. The message is checked on other, the
// context created last.
TEST_F(PanelFolderTest, AFileInThePanelFoldersPlaceIsReported) {
    test::TestContext other;
    other.data.write("data/Panels", "not a folder");
    EXPECT_FALSE(PanelFolder::prepare());
    EXPECT_THAT(other.ui.messageTexts(),
                ElementsAre(text(StringId::PanelsDirectoryCannotBeCreated)));
}

// Which files each kind of instrument's list shows; the extension test is made in upper case.
TEST_F(PanelFolderTest, EachInstrumentListsItsOwnKindOfPanel) {
    struct Case {
        int family;
        int versionNumber;
        std::vector<std::string> names;
    };
    // Classic lists .PNL in any letter case. A newer instrument of known version lists only .VSS.
    // A newer instrument of version 0, or an unknown family, lists both kinds. notes.txt never
    // appears.
    const std::vector<Case> cases = {
        {kFamilyClassic, 920, {"a", "setup"}},
        {kFamilyClassic, 0, {"a", "setup"}},
        {kFamilyNewer, 620, {"b", "c"}},
        {kFamilyNewer, 0, {"b", "c", "a", "setup"}},
        {kFamilyUnknown, 0, {"b", "c", "a", "setup"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::vector<std::string> scripts;
        // Every file holds "#9000000004AAAA", too short to parse, so each version reads "!
        // Corrupted". name is fileName without its extension.
        for (const PanelFile& file : PanelFolder::list(ident(c.family, c.versionNumber))) {
            names.push_back(file.name);
            EXPECT_EQ(file.version, "! Corrupted") << file.fileName;
            EXPECT_EQ(file.fileName.substr(0, file.name.size()), file.name);
            EXPECT_GT(file.lastWrite, 0);
        }
        // Each extension's files come together, the newer generation's first.
        EXPECT_THAT(names, UnorderedElementsAreArray(c.names))
            << c.family << " " << c.versionNumber;
        // With four names the .VSS pair must come first, so the last two are the panel files.
        if (names.size() == 4) {
            EXPECT_THAT(std::vector<std::string>(names.begin() + 2, names.end()),
                        UnorderedElementsAreArray({"a", "setup"}));
        }
    }
}

// Only two-digit MM/DD fields count. "12/13/26 05:20" becomes "20261213 05:20". Two-digit year 95
// maps to 1995, while 90 and 26 map to 20xx. Four-digit years are kept, and the time text is
// copied unchanged.
TEST(PanelDateKeyTest, MonthDayYearTextsSortByDate) {
    struct Case {
        std::string shown;
        std::optional<std::string> key;
    };
    const std::vector<Case> cases = {
        {"12/13/26 05:20", "20261213 05:20"}, {"01/02/95 23:59", "19950102 23:59"},
        {"01/02/90 00:00", "20900102 00:00"}, {"12/13/2026 5:20 PM", "20261213 5:20 PM"},
        {"13.12.26 05:20", std::nullopt},     {"1/2/26 5:20 PM", std::nullopt},
        {"2026-12-13 05:20", std::nullopt},   {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelFolder::dateSortKey(c.shown), c.key) << c.shown;
    }
}

}  // namespace
}  // namespace corvix
