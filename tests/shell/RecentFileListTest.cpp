// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/MemoryProfile.h"
#include "shell/RecentFileList.h"

using testing::ElementsAre;

namespace corvix {
namespace {

TEST(RecentFileListTest, KeepsTheFourNewestWithoutRepeats) {
    RecentFileList recent;
    // Adding /c.bmp again moves it to the front instead of listing it twice. Five distinct files
    // overflow the four places, so the oldest, /a.bmp, is dropped.
    for (const char* path : {"/a.bmp", "/b.bmp", "/c.bmp", "/d.bmp", "/e.bmp", "/c.bmp"}) {
        recent.add(path);
    }
    EXPECT_THAT(recent.files(), ElementsAre("/c.bmp", "/e.bmp", "/d.bmp", "/b.bmp"));
    MemoryProfile profile;
    recent.save(profile);
    recent.remove("/e.bmp");
    recent.save(profile);
    // The second save holds three files, so it must also clear the File4 entry the first save
    // wrote.
    EXPECT_FALSE(profile.contains("Recent File List", "File4"));
    RecentFileList loaded;
    loaded.load(profile);
    EXPECT_THAT(loaded.files(), ElementsAre("/c.bmp", "/d.bmp", "/b.bmp"));
}

}  // namespace
}  // namespace corvix
