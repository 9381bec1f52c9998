// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "massstorage/DirectoryListing.h"
#include "massstorage/DriveInformation.h"
#include "massstorage/ListingLineReader.h"
#include "massstorage/MediaKinds.h"
#include "massstorage/MediumStatus.h"

namespace corvix {
namespace {

// A newer-generation line: date, time, the size in 20 columns, the name from column 39.
std::string nova(const char* size, const char* name, const char* time = "10:11") {
    // The fields take 10 + 1 + 5 + 1 + 20 + 2 = 39 characters, so the name begins at index 39. A
    // size or time wider than its field shifts the name to the right.
    char line[64];
    std::snprintf(line, sizeof line, "%-10s %-5s %20s  ", "12.01.26", time, size);
    return line + std::string(name);
}

// One listing line with the result it should give. nova picks the newer format and root feeds a
// root heading first. In the classic rows an entry has size64 -1, and in the newer rows size32 is
// 0.
struct EntryCase {
    bool nova;
    bool root;
    int flags;
    std::string line;
    bool kept;
    const char* name;
    const char* extension;
    int32_t size32;
    int64_t size64;
    const char* dateTime;
};

// Classic lines need both a size and a date-time; lines cut short before those are dropped. Under
// a root heading, a DIR line keeps its name but has size32 -1 and no date. Newer lines lose their
// apostrophe groupings, "<DIR>" gives size 0, and the flags filter files or directories. A time
// without a colon, or a volume heading, yields no entry. Only some newer-format names give an
// extension: C1.trc yields trc, page.html yields none.
TEST(DirectoryListing, EntryLinesOfBothFormats) {
    const EntryCase cases[] = {
        {false, false, 0, "SC1      TRC      12345 12-JAN-2026 10:11:12", true, "SC1.TRC", "TRC",
         12345, -1, "12-JAN-2026 10:11:12"},
        {false, false, 0, "SC1               12345 12-JAN-2026 10:11:12", true, "SC1", "", 12345,
         -1, "12-JAN-2026 10:11:12"},
        {false, true, 0, "VIREON_1 DIR      12345 12-JAN-2026 10:11:12", true, "VIREON_1.DIR",
         "DIR", -1, -1, ""},
        {false, false, 0, "SC1      TRC", false, "", "", 0, 0, ""},
        {false, false, 0, "SC1      TRC      12345", false, "", "", 0, 0, ""},
        {true, false, kListAll, nova("12'345", "C1.trc"), true, "C1.trc", "trc", 0, 12345,
         "12.01.26 10:11"},
        {true, false, kListAll, nova("123", "a"), true, "a", "", 0, 123, "12.01.26 10:11"},
        {true, false, kListAll, nova("1'234'567", "page.html"), true, "page.html", "", 0, 1234567,
         "12.01.26 10:11"},
        {true, false, kListAll, nova("<DIR>    ", "Traces"), true, "Traces", "", 0, 0,
         "12.01.26 10:11"},
        {true, false, kListDirectories, nova("12'345", "C1.trc"), false, "", "", 0, 0, ""},
        {true, false, kListFiles, nova("<DIR>    ", "Traces"), false, "", "", 0, 0, ""},
        {true, false, kListAll, " Volume in drive C is SYSTEM", false, "", "", 0, 0, ""},
        {true, false, kListAll, nova("12'345", "C1.trc", "1011"), false, "", "", 0, 0, ""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.line);
        DirectoryListing listing(c.nova, c.flags);
        if (c.root) {
            listing.takeLine("Root Directory of CARD:");
        }
        // Every entry-shaped line, kept or dropped, lets the listing continue.
        EXPECT_TRUE(listing.takeLine(c.line));
        ASSERT_EQ(listing.entries().size(), c.kept ? 1u : 0u);
        if (!c.kept) {
            continue;
        }
        const DsoFileEntry& entry = listing.entries()[0];
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.extension, c.extension);
        EXPECT_EQ(entry.size32, c.size32);
        EXPECT_EQ(entry.size64, c.size64);
        EXPECT_EQ(entry.dateTime, c.dateTime);
    }
}

// Only "Root Directory of CARD:" and " Directory of CARD:\" set the root flag; a heading naming a
// subdirectory does not. The count trailers end the listing, and no heading or trailer adds an
// entry.
TEST(DirectoryListing, HeadingsAndTrailers) {
    struct Case {
        const char* line;
        bool goesOn;
        bool root;
    };
    const Case cases[] = {
        {"Root Directory of CARD:", true, true},
        {" Directory of CARD:\\", true, true},
        {" Directory of CARD:\\VIREON_1.DIR", true, false},
        {"Directory VIREON_1.DIR", true, false},
        {"      3 File(s) 1'234 bytes", false, false},
        {"      2 Directories", false, false},
        {"\"quoted\"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DirectoryListing listing(false, kListAll);
        EXPECT_EQ(listing.takeLine(c.line), c.goesOn);
        EXPECT_EQ(listing.rootFlag(), c.root);
        EXPECT_TRUE(listing.entries().empty());
    }
}

TEST(DirectoryListing, GroupedSizes) {
    // Apostrophes are skipped as thousands separators.
    EXPECT_EQ(DirectoryListing::groupedSize("1'234'567"), 1234567);
    EXPECT_EQ(DirectoryListing::groupedSize("12'345"), 12345);
    EXPECT_EQ(DirectoryListing::groupedSize("999"), 999);
    EXPECT_EQ(DirectoryListing::groupedSize("0"), 0);
    // A value beyond int64 range is clamped to INT64_MAX rather than wrapping.
    EXPECT_EQ(DirectoryListing::groupedSize("999'999'999'999'999'999'999"),
              INT64_MAX);  // larger than 64 bits
}

// Feeds the chunks to a ListingLineReader in order, then collects every line it yields. Once the
// chunks run out, the source returns an empty string rather than nullopt.
std::vector<std::string> linesOf(std::vector<std::string> chunks, bool addLineEnds = false) {
    std::size_t next = 0;
    ListingLineReader reader(
        [&]() -> std::optional<std::string> {
            return next < chunks.size() ? chunks[next++] : std::string();
        },
        2, addLineEnds);
    std::vector<std::string> lines;
    // The loop ends when next returns an empty optional.
    while (auto line = reader.next()) {
        lines.push_back(*line);
    }
    return lines;
}

TEST(ListingLineReader, JoinsPiecesAndSplitsRuns) {
    using Lines = std::vector<std::string>;
    // Line ends are split off. A CR and LF that arrive in separate pieces still end just one line,
    // as the second case shows.
    EXPECT_EQ(linesOf({"a\r\nb\r\nc\r\n"}), (Lines{"a", "b", "c"}));
    EXPECT_EQ(linesOf({"ab", "c\r", "\nd\r\n"}), (Lines{"abc", "d"}));
    // With addLineEnds true, each piece without a line end becomes a line of its own.
    EXPECT_EQ(linesOf({"a", "b"}, true), (Lines{"a", "b"}));
    EXPECT_EQ(linesOf({"tail without end"}), (Lines{"tail without end"}));
    // A line of 400 characters is discarded, and reading resumes with the line after its CR LF.
    EXPECT_EQ(linesOf({std::string(200, 'x'), std::string(200, 'y') + "\r\nz\r\n"}),
              (Lines{"z"}));  // an over-long line is dropped whole
}

TEST(DriveInformation, RepliesAndFaults) {
    // The reply has six fields, with quoted text and bare numbers. "Local" maps to drive type 4.
    const DriveInformation good =
        DriveInformation::parse("\"Local\",\"NTFS\",\"SYSTEM\",42949672960,53687091200,\"RW\"");
    EXPECT_EQ(good.driveType, 4);
    EXPECT_EQ(good.volumeLabel, "SYSTEM");
    EXPECT_EQ(good.freeBytes, 42949672960u);
    EXPECT_EQ(good.sizeBytes, 53687091200u);
    EXPECT_EQ(good.accessText, "RW");
    // A lower-case drive kind, too few fields, a missing number, unquoted text and an empty reply
    // each leave every field at zero or empty.
    for (const char* bad : {"\"local\",\"NTFS\",\"SYSTEM\",1,2,\"RW\"", "\"Local\",\"NTFS\"",
                            "\"Local\",\"NTFS\",\"S\",1,\"RW\"", "Local,NTFS,SYSTEM,1,2,RW", ""}) {
        SCOPED_TRACE(bad);
        const DriveInformation info = DriveInformation::parse(bad);
        EXPECT_EQ(info.driveType, 0);
        EXPECT_EQ(info.freeBytes, 0u);
        EXPECT_TRUE(info.volumeLabel.empty());
    }
}

TEST(MediumStatus, ClassicReplies) {
    // The leading word before the first space is not part of the status text. The five fields are
    // status, access, free bytes, size and battery, and the trailing newline is ignored.
    const auto card = MediumStatus::parseClassic("FCRD OK,RW,1234,8388608,OK\n", kMemoryCard);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->statusText, "OK");
    EXPECT_EQ(card->accessText, "RW");
    EXPECT_EQ(card->freeBytes, 1234u);
    EXPECT_EQ(card->sizeBytes, 8388608u);
    EXPECT_EQ(card->batteryText, "OK");
    // The status NONE marks the medium as absent.
    const auto absent = MediumStatus::parseClassic("NONE,No media,0,0", kFloppyDisk);
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->absent());
    // Lower-case "wp" in the access field still reads as write-protected.
    EXPECT_TRUE(MediumStatus::parseClassic("FHDD OK,wp,1,2", kHardDisk)->writeProtected());
    // A reply with only the status gives no result.
    EXPECT_FALSE(MediumStatus::parseClassic("FHDD OK", kHardDisk));
}

TEST(MediaKinds, Tables) {
    EXPECT_EQ(MediaKinds::OptionCode(1), "FD0");
    EXPECT_EQ(MediaKinds::OptionCode(7), "MC0");
    // Display names match regardless of letter case.
    EXPECT_EQ(MediaKinds::KindFromDisplayName("virtual DISK", 0), kVirtualDisk);
    // An unknown name gives kMediumNone with 0 as the second argument, but kHardDisk with 1.
    EXPECT_EQ(MediaKinds::KindFromDisplayName("Tape", 0), kMediumNone);
    EXPECT_EQ(MediaKinds::KindFromDisplayName("Tape", 1), kHardDisk);
    // A medium counts as fitted when its option code appears in the comma-separated option list:
    // HD0 is present, and the virtual disk's code is not.
    EXPECT_TRUE(MediaKinds::isFitted(kHardDisk, "VGAC,MC0,FD0,HD0,CPU"));
    EXPECT_FALSE(MediaKinds::isFitted(kVirtualDisk, "VGAC,MC0,FD0,HD0,CPU"));
}

}  // namespace
}  // namespace corvix
