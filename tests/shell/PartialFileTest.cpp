// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shell/PartialFile.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

// lstat describes a symbolic link itself rather than its target, so a link counts as existing even
// if its target does not.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void fill(const std::string& path, const std::string& text) {
    // The temporary stream truncates and writes the text in binary mode, then closes at the end of
    // the statement, so the file is complete before the next check.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(PartialFileTest, TheNameShowsTheOldFileUntilTheNewOneIsWhole) {
    test::TestContext context;
    // The body runs twice on a freshly written "old" file: once dropping the partial file without
    // commit, once committing it.
    for (bool committed : {false, true}) {
        std::string path = context.data.write("trace.txt", "old");
        {
            PartialFile file(path);
            // The partial file's path differs from the target's, so writing it leaves the target
            // as it is, as the next check confirms.
            ASSERT_NE(file.path(), path);
            fill(file.path(), "new and whole");
            EXPECT_EQ(context.data.read("trace.txt"), "old");
            if (committed) {
                ASSERT_TRUE(file.commit());
            }
        }
        // When the object goes out of scope, a commit has replaced the text and no commit keeps
        // "old". In both cases no file named the path plus ".part" is left behind.
        EXPECT_EQ(context.data.read("trace.txt"), committed ? "new and whole" : "old");
        EXPECT_FALSE(exists(path + ".part"));
    }
}

// Renaming over a device or a link would put a plain file in its place.
TEST(PartialFileTest, ADeviceOrALinkIsWrittenInPlace) {
    test::TestContext context;
    std::string target = context.data.write("target.txt", "old");
    std::string link = context.data.file("link.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        // For a link, path() is the link itself, so the write follows it into the target. After
        // commit the link is still a link.
        PartialFile file(link);
        EXPECT_EQ(file.path(), link);
        fill(file.path(), "through the link");
        EXPECT_TRUE(file.commit());
    }
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(context.data.read("target.txt"), "through the link");

    // A character device is likewise written in place: commit succeeds and /dev/null stays a
    // character device.
    PartialFile device("/dev/null");
    EXPECT_EQ(device.path(), "/dev/null");
    EXPECT_TRUE(device.commit());
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
}  // namespace corvix
