// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/AppContext.h"
#include "support/TestContext.h"

using corvix::test::TestContext;

namespace corvix {
namespace {

// True only when the path exists and is a directory.
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(AppContextTest, TheTemporaryFolderIsMadeWhenFirstNeeded) {
    struct Case {
        std::string folder;  // under the test's own folder
        bool made;
    };
    // A folder is made even under a missing parent. An existing folder counts as made. A path at
    // or under a plain file fails.
    for (const Case& c : std::initializer_list<Case>{
             {"Corvix", true},
             {"system-temp/Corvix", true},
             {"existing", true},
             {"plain-file/Corvix", false},
             {"plain-file", false},
         }) {
        // A fresh context per case, so folders made by earlier cases are gone.
        TestContext context;
        ::mkdir(context.data.file("existing").c_str(), 0755);
        context.data.write("plain-file", "not a folder");
        AppContext changed = appContext();
        changed.tempFolder = context.data.file(c.folder);
        // Installs the changed context for the rest of this loop body.
        ScopedAppContext scope(changed);
        EXPECT_EQ(makeTempFolder(), c.made) << c.folder;
        EXPECT_EQ(isFolder(changed.tempFolder), c.made) << c.folder;
        // A second call gives the same answer: true when the folder exists, false while the plain
        // file is still in the way.
        EXPECT_EQ(makeTempFolder(), c.made) << "again: " << c.folder;
    }
}

}  // namespace
}  // namespace corvix
