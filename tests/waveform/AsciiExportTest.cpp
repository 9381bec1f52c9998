// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TestImages.h"
#include "engine/HexText.h"
#include "support/CommaDecimalLocale.h"
#include "support/TestContext.h"
#include "waveform/AsciiExport.h"
#include "waveform/OtherMakerTrace.h"

using corvix::test::TestContext;
using testing::ElementsAre;

namespace corvix {
namespace {

using sim::ByteOrder;

// The same acquisition in every form a trace file may take.
std::vector<std::pair<std::string, std::vector<uint8_t>>> everyForm(
    const sim::WaveformRecord& record, bool wordData) {
    // Each byte order yields four forms: the bare image, the image behind a length header, the
    // image as hex text, and the hex text behind the header. That makes eight entries, each named
    // for the comparisons' failure messages.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> forms;
    for (ByteOrder order : {ByteOrder::High, ByteOrder::Low}) {
        std::string name = order == ByteOrder::High ? "high first" : "low first";
        std::string image = sim::WaveformDescriptor::write(record, {wordData, order});
        // The header is "#9" followed by the image size padded with zeros to nine digits, so a
        // 346-byte image gets "#9000000346".
        std::string header = "#9" + std::string(9 - std::to_string(image.size()).size(), '0') +
                             std::to_string(image.size());
        std::string hex = sim::HexText::encode(image);
        forms.emplace_back(name, test::bytesOf(image));
        // The raw form ends in "\n" and the hex form below in "\r\n", so the reader must accept
        // both line endings after a headed block.
        forms.emplace_back(name + " with header", test::bytesOf(header + image + "\n"));
        forms.emplace_back(name + " as hex", test::bytesOf(hex));
        forms.emplace_back(name + " as hex with header", test::bytesOf(header + hex + "\r\n"));
    }
    return forms;
}

// The EXPECTs record a failed open or write but do not stop here, so the caller still compares
// whatever text the file holds.
std::string exportText(std::vector<uint8_t> bytes, TestContext& context, bool withTime,
                       char delimiter, bool raw) {
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    EXPECT_TRUE(waveform.valid());
    EXPECT_TRUE(writeAsciiData(waveform, context.data.file("out.txt"), withTime, delimiter, raw));
    return context.data.read("out.txt");
}

// Every case below is checked against all eight forms of the same record. This shows that byte
// order, header and hex encoding never change the exported text.
TEST(AsciiExportTest, MatchesTheGoldenFilesInEveryFormOfTheImage) {
    struct Case {
        bool wordData;
        int segments;
        bool withTime;
        char delimiter;
        bool raw;
        const char* golden;
    };
    // The cases cover word and byte data, values with and without time, the three delimiters, raw
    // counts against scaled values, and a two-segment sequence.
    for (const Case& c : std::initializer_list<Case>{
             {true, 1, false, ',', false, "word_values.txt"},
             {false, 1, false, ' ', false, "byte_values.txt"},
             {true, 1, true, ' ', false, "word_time_space.txt"},
             {true, 1, true, ',', false, "word_time_comma.txt"},
             {true, 1, true, '\t', false, "word_time_tab.txt"},
             {false, 1, true, ',', true, "byte_raw_time_comma.txt"},
             {true, 1, false, '\t', true, "word_raw.txt"},
             {true, 2, true, ',', false, "sequence_time_comma.txt"},
         }) {
        for (auto& [form, bytes] : everyForm(test::goldenRecord(c.segments), c.wordData)) {
            TestContext context;
            EXPECT_EQ(exportText(bytes, context, c.withTime, c.delimiter, c.raw),
                      test::goldenFile(c.golden))
                << c.golden << ", " << form;
            // A successful export must also leave no message for the user.
            EXPECT_TRUE(context.ui.messages.empty());
        }
    }
}

// The descriptor text is checked in all eight word-data forms.
TEST(AsciiExportTest, TheDescriptorTextMatchesItsGoldenFile) {
    std::string golden = test::goldenFile("descriptor.txt");
    for (auto& [form, bytes] : everyForm(test::goldenRecord(), true)) {
        TestContext context;
        Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
        ASSERT_TRUE(writeDescriptorText(waveform, context.data.file("desc.txt"), 1));
        // The descriptor still tells the order the image arrived in.
        std::string expected = golden;
        // Every low-first form, headed or hex, keeps "low first" as its prefix, so all four expect
        // LOFIRST in place of the 7-character HIFIRST.
        if (form.starts_with("low first")) {
            expected.replace(expected.find("HIFIRST"), 7, "LOFIRST");
        }
        EXPECT_EQ(context.data.read("desc.txt"), expected) << form;
    }
    // The reply to a "DESC" query holds the descriptor alone.
    TestContext context;
    // Only the descriptor part of a high-first image is built, and it is opened with the third
    // flag set.
    std::vector<uint8_t> descriptor =
        test::imageOf(test::goldenRecord(), true, ByteOrder::High, sim::ImagePart::Descriptor);
    Waveform waveform = openWaveform(descriptor, test::templateFile(), true, false);
    ASSERT_TRUE(waveform.valid());
    ASSERT_TRUE(writeDescriptorText(waveform, context.data.file("desc.txt"), 1));
    // It was written high first, so the golden file matches without the order swap made above.
    EXPECT_EQ(context.data.read("desc.txt"), golden);
    // Writing the points of a descriptor-only waveform still reports success, but the file stays
    // empty.
    ASSERT_TRUE(writeAsciiData(waveform, context.data.file("data.txt"), true, ',', false));
    EXPECT_EQ(context.data.read("data.txt"), "") << "a descriptor has no points to export";
}

// A desktop in German must not turn the files' decimal points into commas, nor keep the
// other maker's preamble from being read.
TEST(AsciiExportTest, NumbersKeepTheCDecimalPointUnderACommaLocale) {
    // One context serves the whole test, so the files below overwrite one another by name.
    TestContext context;
    test::CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    // Both a single trace and a sequence are exported with a comma delimiter, where a comma
    // decimal would make the columns ambiguous.
    for (auto [segments, golden] :
         {std::pair(1, "word_time_comma.txt"), std::pair(2, "sequence_time_comma.txt")}) {
        EXPECT_EQ(exportText(test::imageOf(test::goldenRecord(segments), true), context, true, ',',
                             false),
                  test::goldenFile(golden))
            << golden;
    }
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(), true);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    ASSERT_TRUE(writeDescriptorText(waveform, context.data.file("desc.txt"), 1));
    EXPECT_EQ(context.data.read("desc.txt"), test::goldenFile("descriptor.txt"));

    // The four semicolon-separated fields fill the y offset, the y multiplier, the x increment and
    // the point offset, in that order.
    std::optional<OtherMakerPreamble> preamble =
        OtherMakerPreamble::parse("-1.500000E+00;2.500000E-01;1.000000E-06;1\n");
    ASSERT_TRUE(preamble);
    EXPECT_EQ(preamble->yOffset, -1.5f);
    EXPECT_EQ(preamble->yMultiplier, 0.25f);
    EXPECT_EQ(preamble->xIncrement, 1e-6f);
    EXPECT_EQ(preamble->pointOffset, 1);
    std::string path = context.data.file("other.txt");
    // Read as 16-bit low-first words, the bytes are 1, 0 and -1. (raw + 1.5) × 0.25 gives 0.625,
    // 0.375 and 0.125, and (index − 1) × 1 µs gives the times, each printed with twelve decimals.
    ASSERT_TRUE(writeOtherMakerAscii({1, 0, 0, 0, 0xFF, 0xFF}, *preamble, path, true, ','));
    EXPECT_EQ(context.data.read("other.txt"),
              "-0.000001000000,0.625000000000\r\n"
              "0.000000000000,0.375000000000\r\n"
              "0.000001000000,0.125000000000\r\n");
    EXPECT_TRUE(context.ui.messages.empty());
}

// With the counts cleared, the export still works, and its file is empty rather than missing.
TEST(AsciiExportTest, AnEmptyDataArrayGivesAnEmptyFile) {
    TestContext context;
    sim::WaveformRecord record = test::goldenRecord();
    record.counts.clear();
    EXPECT_EQ(exportText(test::imageOf(record, true), context, true, ',', false), "");
}

// The golden two-segment record holds eight counts, four a segment. With a zero interval, each
// point takes its segment's trigger offset as its time, printed in six significant digits, so
// 1.2345678 becomes 1.23457.
TEST(AsciiExportTest, WithoutSpacingBetweenPointsTimesKeepSixDigits) {
    TestContext context;
    sim::WaveformRecord record = test::goldenRecord(2);
    record.interval = 0;
    record.triggerOffsets = {-0.5, 1.2345678};
    EXPECT_EQ(exportText(test::imageOf(record, true), context, true, ' ', true),
              "-0.5 -32768\r\n-0.5 -256\r\n-0.5 0\r\n-0.5 256\r\n"
              "1.23457 12800\r\n1.23457 32767\r\n1.23457 1\r\n1.23457 -1\r\n");
}

// For 3000 points the callback first gets (-1, total), then (done, -1) before points 0, 1024 and
// 2048. A nonzero reply to one of the later calls stops the export.
TEST(AsciiExportTest, ProgressIsReportedEvery1024PointsAndCanStopTheExport) {
    sim::WaveformRecord record = test::goldenRecord();
    record.counts.assign(3000, 256);
    // With stopAt at -1, the first call returns 1 because its done is -1. The full 3000 lines then
    // show that this first reply does not stop anything.
    for (int stopAt : {-1, 1024}) {
        TestContext context;
        std::vector<uint8_t> bytes = test::imageOf(record, true);
        Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
        std::vector<std::pair<int, int>> calls;
        setExportProgress([&](int done, int total) {
            calls.emplace_back(done, total);
            return done == stopAt ? 1 : 0;
        });
        ASSERT_TRUE(writeAsciiData(waveform, context.data.file("out.txt"), false, ',', true));
        // The callback is held outside the call and captures locals of this loop, so it is cleared
        // before they go out of scope.
        setExportProgress(nullptr);
        std::string text = context.data.read("out.txt");
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        if (stopAt < 0) {
            EXPECT_THAT(calls, ElementsAre(std::pair(-1, 3000), std::pair(0, -1),
                                           std::pair(1024, -1), std::pair(2048, -1)));
            EXPECT_EQ(lines, 3000u);
        } else {
            EXPECT_THAT(calls,
                        ElementsAre(std::pair(-1, 3000), std::pair(0, -1), std::pair(1024, -1)));
            // Stopping at 1024 leaves exactly the 1024 lines written before that call.
            EXPECT_EQ(lines, 1024u) << "the lines written so far are kept";
        }
    }
}

// The callback is installed before the open. The open clears it, so the export afterwards never
// calls it.
TEST(AsciiExportTest, OpeningAWaveformClearsTheProgressCallback) {
    TestContext context;
    int calls = 0;
    setExportProgress([&](int, int) { return ++calls, 0; });
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(), true);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    ASSERT_TRUE(writeAsciiData(waveform, context.data.file("out.txt"), false, ',', true));
    EXPECT_EQ(calls, 0);
}

TEST(AsciiExportTest, AnElementTypeOtherThanByteOrWordFailsWithoutAFile) {
    TestContext context;
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(), true, ByteOrder::Low);
    // Element type 7 is neither byte nor word. The image still opens, so only the export must
    // refuse it.
    test::patchField<uint16_t>(bytes, "COMM_TYPE", 7);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    ASSERT_TRUE(waveform.valid());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeAsciiData(waveform, context.data.file("out.txt"), true, ',', false));
    // The refusal goes to the user through one message, prints nothing on standard output, and
    // creates no file.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(context.ui.messages.size(), 1u);
    EXPECT_EQ(context.ui.messages[0].text, "Invalid WAVE ARRAY element type");
    EXPECT_FALSE(std::filesystem::exists(context.data.file("out.txt")));
}

TEST(AsciiExportTest, ASequenceWithoutTriggerTimesInTheTemplateWritesNothing) {
    TestContext context;
    std::ifstream in(test::templateFile());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Renaming the template's TRIGTIME array leaves the sequence without trigger times. The export
    // then succeeds but writes no points.
    text.replace(text.find("TRIGTIME: ARRAY"), 15, "TRIGTIMES: ARRAY");
    std::string templatePath = context.data.write("other.tpl", text);
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(2), true, ByteOrder::Low);
    Waveform waveform = openWaveform(bytes, templatePath, false, false);
    ASSERT_TRUE(waveform.valid());
    EXPECT_TRUE(writeAsciiData(waveform, context.data.file("out.txt"), true, ',', false));
    EXPECT_EQ(context.data.read("out.txt"), "");
}

TEST(AsciiExportTest, FilesThatCannotBeCreatedOrWrittenAreReported) {
    TestContext context;
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(), true);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    std::string missing = context.data.file("no/such/folder/out.txt");
    EXPECT_FALSE(writeAsciiData(waveform, missing, true, ',', false));
    EXPECT_FALSE(writeDescriptorText(waveform, missing, 1));
    std::vector<std::string> expected(2, "Cannot create ASCII waveform file");
    // The stat guard runs the full-device check only where /dev/full exists.
    struct stat info {};
    if (stat("/dev/full", &info) == 0) {
        // Opening /dev/full works, but each write to it fails for lack of space, so the write
        // error is reported rather than the create error.
        EXPECT_FALSE(writeAsciiData(waveform, "/dev/full", true, ',', false));
        expected.push_back("Error occured while writing ASCII waveform file /dev/full");
    }
    // Both functions report the missing folder with the same create message, in the order they
    // were called.
    EXPECT_EQ(context.ui.messageTexts(), expected);
}

}  // namespace
}  // namespace corvix
