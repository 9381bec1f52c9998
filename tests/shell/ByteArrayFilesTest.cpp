// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "shell/ByteArrayFiles.h"
#include "shell/ErrorLog.h"
#include "support/TestContext.h"

using corvix::test::TestContext;
using testing::ElementsAre;

namespace corvix {
namespace {

// Copies each char as one byte, embedded NULs included.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(ExportByteArrayTest, WritesTheBytesWithOrWithoutHeaderAndEndMarker) {
    struct Case {
        std::string bytes;
        bool withHeader;
        std::string file;
    };
    // Without a header, a trailing eight-char "FFFFFFFF" in any letter case is dropped, so
    // "DATAffffFFFF" gives "DATA"; seven F's are kept. With a header nothing is dropped, and the
    // length counts every byte, as in "#9000000012". An empty array still gets its header.
    for (const Case& c : std::initializer_list<Case>{
             {"ABC", false, "ABC"},
             {"ABC", true, "#9000000003ABC"},
             {"DATAFFFFFFFF", false, "DATA"},
             {"DATAffffFFFF", false, "DATA"},
             {"DATAFFFFFFFF", true, "#9000000012DATAFFFFFFFF"},
             {"FFFFFFF", false, "FFFFFFF"},
             {"", true, "#9000000000"},
         }) {
        TestContext context;
        std::string folder = "unchanged";
        std::vector<uint8_t> bytes = bytesOf(c.bytes);
        // With the dialog off, the given path is written directly and the folder argument is left
        // unchanged.
        ASSERT_TRUE(ExportByteArray(folder, context.data.file("out.bin"), &bytes, false, "", "",
                                    c.withHeader));
        EXPECT_EQ(context.data.read("out.bin"), c.file) << c.bytes;
        EXPECT_EQ(folder, "unchanged");
        EXPECT_TRUE(context.ui.messages.empty());
    }
}

TEST(ExportByteArrayTest, TheDialogChoosesThePathAndTheFolder) {
    TestContext context;
    std::vector<uint8_t> bytes = bytesOf("xyz");
    std::string folder;
    // Queued dialog results: the first request is cancelled, the second picks a file.
    context.ui.files = {std::nullopt, context.data.file("picked.trc")};
    EXPECT_FALSE(ExportByteArray(folder, "C1.trc", &bytes, true, "trc", "Traces|*.trc||", false));
    ASSERT_TRUE(ExportByteArray(folder, "C1.trc", &bytes, true, "trc", "Traces|*.trc||", false));
    // After a pick, the folder becomes the picked file's directory.
    EXPECT_EQ(folder, context.data.path());
    EXPECT_EQ(context.data.read("picked.trc"), "xyz");
    ASSERT_EQ(context.ui.fileRequests.size(), 2u);
    // The given name seeds the dialog, which is asked to confirm an overwrite.
    EXPECT_EQ(context.ui.fileRequests[0].path, "C1.trc");
    EXPECT_TRUE(context.ui.fileRequests[0].confirmOverwrite);
}

TEST(ExportByteArrayTest, FailuresAreReportedAndReturnFalse) {
    TestContext context;
    std::string folder;
    std::vector<uint8_t> bytes = bytesOf("x");
    // A null array reports "Cannot export data, empty array"; a path in missing folders reports
    // the write error.
    EXPECT_FALSE(ExportByteArray(folder, context.data.file("x"), nullptr, false, "", "", false));
    EXPECT_FALSE(
        ExportByteArray(folder, context.data.file("no/such/dir/x"), &bytes, false, "", "", false));
    EXPECT_THAT(context.ui.messageTexts(),
                ElementsAre("Cannot export data, empty array",
                            "ExportByteArray: Error occured while writing file"));
}

TEST(ImportByteArrayTest, ReadsTheWholeFile) {
    TestContext context;
    // The explicit length 8 keeps the leading NUL, which would otherwise end the string.
    std::string data("\x00\x01\xFF rest", 8);
    std::string path = context.data.write("in.bin", data);
    // Twelve old bytes are replaced by the file's eight, so import replaces the array's whole
    // contents.
    std::vector<uint8_t> bytes{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(ImportByteArray(path, &bytes, false, "", ""));
    EXPECT_EQ(bytes, bytesOf(data));
}

TEST(ImportByteArrayTest, EmptyMissingAndFolderPaths) {
    TestContext context;
    std::vector<uint8_t> bytes{7};
    // An empty file returns false and reports nothing.
    EXPECT_FALSE(ImportByteArray(context.data.write("empty", ""), &bytes, false, "", ""));
    EXPECT_TRUE(context.ui.messages.empty()) << "an empty file is no error to report";
    std::string missing = context.data.file("missing.trc");
    EXPECT_FALSE(ImportByteArray(missing, &bytes, false, "", ""));
    EXPECT_FALSE(ImportByteArray(context.data.path(), &bytes, false, "", ""));
    // A null array reports the empty-array message, not the read error, even for a missing path,
    // so the null check comes before the file is read.
    EXPECT_FALSE(ImportByteArray(missing, nullptr, false, "", ""));
    EXPECT_EQ(bytes, std::vector<uint8_t>{7}) << "a failed import leaves the array alone";
    EXPECT_THAT(context.ui.messageTexts(),
                ElementsAre("Error occured while reading file " + missing +
                                "\nFile probably does not exist",
                            "Error occured while reading file " + context.data.path() +
                                "\nFile probably does not exist",
                            "Cannot import data, empty array"));
}

// The path argument is ignored when the dialog is used, and the dialog only accepts existing
// files.
TEST(ImportByteArrayTest, TheDialogMustPickAnExistingFile) {
    TestContext context;
    std::vector<uint8_t> bytes;
    context.ui.files = {context.data.write("chosen", "ok")};
    ASSERT_TRUE(ImportByteArray("ignored", &bytes, true, "pnl", "Panels|*.pnl||"));
    EXPECT_EQ(bytes, bytesOf("ok"));
    EXPECT_TRUE(context.ui.fileRequests.at(0).mustExist);
    // No result is queued for the second request, so the dialog counts as cancelled.
    EXPECT_FALSE(ImportByteArray("ignored", &bytes, true, "pnl", ""));  // cancelled
}

TEST(ImportFlashByteArrayTest, JoinsTheTwoHalvesOfAnImage) {
    TestContext context;
    context.data.write("v9.fl1", "FIRST");
    context.data.write("v9.fl2", "SECOND");
    context.data.write("single.fla", "WHOLE");
    // Starting from either half gives .fl1's bytes followed by .fl2's.
    for (const char* name : {"v9.fl1", "v9.fl2"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ImportFlashByteArray(context.data.file(name), &bytes, false, "", "")) << name;
        EXPECT_EQ(bytes, bytesOf("FIRSTSECOND")) << name;
    }
    std::vector<uint8_t> bytes;
    // Any other extension is read as a single whole file.
    ASSERT_TRUE(ImportFlashByteArray(context.data.file("single.fla"), &bytes, false, "", ""));
    EXPECT_EQ(bytes, bytesOf("WHOLE"));
}

TEST(ImportFlashByteArrayTest, AMissingSecondHalfIsReportedAndLogged) {
    TestContext context;
    context.data.write("v9.FL1", "FIRST");
    std::vector<uint8_t> bytes;
    // The letter case of the given extension is kept for the partner file, so v9.FL1 looks for
    // v9.FL2.
    EXPECT_FALSE(ImportFlashByteArray(context.data.file("v9.FL1"), &bytes, false, "", ""));
    EXPECT_TRUE(bytes.empty());
    std::string second = context.data.file("v9.FL2");
    EXPECT_THAT(context.ui.messageTexts(), ElementsAre("Error occured while reading file " +
                                                       second + "\nFile probably does not exist"));
    FileInfo info;
    // The failure also creates the error log file.
    ASSERT_TRUE(getFileInfo(errorLogPath(), info));
    std::string entries = context.data.read("data/Corvix.TXT");
    // The log entry names the partner file and the error code, ending with "\r\n".
    EXPECT_EQ(entries, "Exception ImportFlashByteArray() file=" + second + " error=2\r\n");
}

TEST(ListFilesTest, ListsFilesButNotFoldersWithOrWithoutTrailingSlash) {
    TestContext context;
    context.data.write("a.trc", "1");
    context.data.write("noext", "2");
    mkdir(context.data.file("sub").c_str(), 0755);
    // A trailing slash and surrounding spaces in the folder name are accepted. Names come back as
    // full paths, with folders skipped.
    for (const std::string& folder :
         {context.data.path(), context.data.path() + "/", "  " + context.data.path() + " "}) {
        std::vector<std::string> names;
        EXPECT_EQ(listFiles(folder, names), 2) << folder;
        // Sorted, since the listing order is not fixed.
        std::sort(names.begin(), names.end());
        EXPECT_THAT(names, ElementsAre(context.data.file("a.trc"), context.data.file("noext")));
    }
    std::vector<std::string> none;
    // A missing folder gives 0 and adds nothing.
    EXPECT_EQ(listFiles(context.data.file("missing"), none), 0);
}

TEST(GetFileInfoTest, GivesSizeAndTimeOrFalse) {
    TestContext context;
    FileInfo info;
    ASSERT_TRUE(getFileInfo(context.data.write("f", std::string(70000, 'x')), info));
    EXPECT_EQ(info.size(), 70000u);
    // 70000 bytes fit in the low part, so the high part is zero.
    EXPECT_EQ(info.sizeHigh, 0u);
    EXPECT_GT(info.lastWrite, 0);
    EXPECT_FALSE(getFileInfo(context.data.file("missing"), info));
    // A failed lookup resets the size to 0.
    EXPECT_EQ(info.size(), 0u);
}

TEST(BrowseForFolderTest, OnlyOkReplacesTheFolder) {
    TestContext context;
    std::string folder = "/start";
    context.ui.files = {std::nullopt, std::string("/chosen")};
    // A cancelled dialog returns false and leaves the folder as it was.
    EXPECT_FALSE(browseForFolder("Select source path", folder));
    EXPECT_EQ(folder, "/start");
    EXPECT_TRUE(browseForFolder("Select source path", folder));
    EXPECT_EQ(folder, "/chosen");
    // The dialog starts at the current folder.
    EXPECT_EQ(context.ui.fileRequests.at(0).path, "/start");
}

}  // namespace
}  // namespace corvix
