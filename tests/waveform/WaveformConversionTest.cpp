// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "TestImages.h"
#include "shell/PosixFile.h"
#include "support/TestContext.h"
#include "waveform/WaveformConversion.h"

using corvix::test::TestContext;
using testing::ElementsAre;
using testing::IsEmpty;

namespace corvix {
namespace {

// Copies the bytes into a string, one character per byte, so an image can be written as text.
std::string textOf(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// This is true for folders as well as files, so a wrongly created output folder would also be
// caught.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Time and amplitude separated by commas, the format of the golden file word_time_comma.txt.
AsciiFormat timeAndComma() {
    AsciiFormat format;
    format.fileFormat = AsciiFormat::kTimeAndAmplitude;
    format.delimiterChoice = AsciiFormat::kComma;
    return format;
}

// A folder as people leave it: a trace file, an earlier conversion, something that is no
// waveform, and a sub-folder with a trace of its own.
struct SourceFolder {
    // C1.trc and older/C2.trc hold the same golden word image, written with the default byte
    // order. C1.txt and notes.trc are not waveforms.
    explicit SourceFolder(const test::TempFolder& data) : path(data.file("Traces")) {
        PosixFile::makeFolders(path + "/older");
        std::string trace = textOf(test::imageOf(test::goldenRecord(), true));
        data.write("Traces/C1.trc", trace);
        data.write("Traces/C1.txt", "0.5\r\n");
        data.write("Traces/notes.trc", "shopping list\n");
        data.write("Traces/older/C2.trc", trace);
    }
    std::string path;
};

TEST(WaveformConversionTest, ABatchConvertsOnlyTheTraceFilesOfTheFolderItself) {
    // The source path is tried both with and without a trailing slash, and the result must be the
    // same.
    for (const char* trailing : {"", "/"}) {
        TestContext context;
        SourceFolder source(context.data);
        std::vector<std::string> announced;
        int progressCalls = 0;
        // Each call is counted and returns 0; the test only needs to know progress was reported at
        // least once.
        auto progress = [&](int, int) {
            ++progressCalls;
            return 0;
        };
        // The returned list holds the paths actually written. Each output name is the whole source
        // name, extension included, plus ".txt".
        std::vector<std::string> written = convertWaveformFolder(
            source.path + trailing, context.data.file("ASCIITraces"), timeAndComma(), progress,
            [&](const std::string& name) { announced.push_back(name); }, test::templateFile());

        EXPECT_THAT(written, ElementsAre(context.data.file("ASCIITraces/C1.trc.txt")));
        EXPECT_EQ(context.data.read("ASCIITraces/C1.trc.txt"),
                  test::goldenFile("word_time_comma.txt"));
        // Only C1.trc is converted: text files and non-waveform files are skipped, and the
        // sub-folder and its trace are left out.
        EXPECT_FALSE(exists(context.data.file("ASCIITraces/C1.txt.txt")));
        EXPECT_FALSE(exists(context.data.file("ASCIITraces/notes.trc.txt")));
        EXPECT_FALSE(exists(context.data.file("ASCIITraces/C2.trc.txt")));
        EXPECT_FALSE(exists(context.data.file("ASCIITraces/older.txt")));
        // Sorting makes the check independent of the order in which entries are found. Every entry
        // of the folder itself is announced, but the sub-folder is not.
        std::sort(announced.begin(), announced.end());
        EXPECT_THAT(announced, ElementsAre("C1.trc", "C1.txt", "notes.trc"));
        EXPECT_GT(progressCalls, 0);
        EXPECT_THAT(context.ui.messages, IsEmpty());
    }
}

TEST(WaveformConversionTest, OneFileFollowsItsFormatAndSkipsWhatIsNoWaveform) {
    struct Case {
        int fileFormat;
        int delimiter;
        bool raw;
        const char* golden;
    };
    for (const Case& c : std::initializer_list<Case>{
             {AsciiFormat::kAmplitudeOnly, AsciiFormat::kTab, false, "word_values.txt"},
             {AsciiFormat::kTimeAndAmplitude, AsciiFormat::kSpace, false, "word_time_space.txt"},
             {AsciiFormat::kTimeAndAmplitude, AsciiFormat::kTab, false, "word_time_tab.txt"},
             {AsciiFormat::kAmplitudeOnly, AsciiFormat::kComma, true, "word_raw.txt"},
         }) {
        TestContext context;
        SourceFolder source(context.data);
        // The aggregate order is fileFormat, delimiterChoice, raw, the same order the delimiter
        // test uses.
        AsciiFormat format{c.fileFormat, c.delimiter, c.raw};
        EXPECT_TRUE(convertWaveformFile(source.path + "/C1.trc", context.data.file("out.txt"),
                                        format, {}, test::templateFile()));
        EXPECT_EQ(context.data.read("out.txt"), test::goldenFile(c.golden)) << c.golden;

        // notes.trc ends in .trc but does not parse, so the conversion returns false and writes no
        // output file.
        EXPECT_FALSE(convertWaveformFile(source.path + "/notes.trc", context.data.file("notes.txt"),
                                         format, {}, test::templateFile()));
        // C1.TXT fails whether it resolves to the text file C1.txt or to no file at all.
        EXPECT_FALSE(convertWaveformFile(source.path + "/C1.TXT", context.data.file("x.txt"),
                                         format, {}, test::templateFile()));
        EXPECT_FALSE(exists(context.data.file("notes.txt")));
        // Skipped files leave no UI message.
        EXPECT_THAT(context.ui.messages, IsEmpty());
    }
}

TEST(WaveformConversionTest, DelimiterChoicesOutOfRangeAreCommas) {
    // An index in range gives its own character, such as a tab. Indexes 7 and -1 are out of range
    // and fall back to a comma.
    EXPECT_EQ((AsciiFormat{1, AsciiFormat::kTab, false}.delimiter()), '\t');
    EXPECT_EQ((AsciiFormat{1, 7, false}.delimiter()), ',');
    EXPECT_EQ((AsciiFormat{1, -1, false}.delimiter()), ',');
}

}  // namespace
}  // namespace corvix
