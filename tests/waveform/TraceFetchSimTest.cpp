// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"
#include "waveform/AsciiFormat.h"
#include "waveform/TraceFetch.h"
#include "waveform/TraceSend.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformConversion.h"
#include "waveform/WaveformSamples.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace corvix {
namespace {

// This is true whenever stat succeeds, so it holds for folders as well as files. The tests use it
// to check that no part file or folder is left behind.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Only newline characters are counted, so a final line without a newline does not count.
size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What the trace list and corvix-cli both rely on, against the simulated instrument.
class TraceFetchSimTest : public testing::Test {
protected:
    // Each test gets its own simulated network instrument built from the named preset. A link to
    // that instrument's address is registered as the active device and identified, so every
    // TraceFetch in the test talks to this instrument.
    explicit TraceFetchSimTest(const char* preset = "classic") : instrument(preset) {
        devices.setActiveIndex(
            devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
        devices.GetActiveDevice().Identify(false, 1.0f);
    }

    // Reads a file from the test's data folder and returns its characters as bytes, the form
    // openWaveform takes.
    std::vector<uint8_t> fileBytes(const std::string& name) {
        std::string text = context.data.read(name);
        return {text.begin(), text.end()};
    }

    // Returns zero for a file that does not open as a valid waveform. A broken file then fails the
    // count comparison rather than throwing inside the helper.
    size_t sampleCount(const std::string& name) {
        std::vector<uint8_t> bytes = fileBytes(name);
        Waveform waveform = openWaveform(bytes, defaultTemplatePath(), false, false);
        return waveform.valid() ? WaveformSamples(waveform).count() : 0;
    }

    // Members are built in declaration order, all before the constructor body runs. The body can
    // therefore use both the instrument's address and the registry.
    test::TestContext context;
    test::NetworkInstrument instrument;
    DeviceRegistry devices;
};

TEST_F(TraceFetchSimTest, ATraceFileConvertsToTheSameTextAsATextFetch) {
    TraceFetch fetch(devices, "C1");
    // The read asks for word data. If it fails, the UI messages are printed so the reason shows in
    // the test output.
    ASSERT_TRUE(fetch.read({.wordData = true}))
        << testing::PrintToString(context.ui.messageTexts());
    ASSERT_TRUE(fetch.saveTraceFile(context.data.file("c1.trc")));
    std::string image = context.data.read("c1.trc");
    // The image begins with "#9" and nine digits that give the length of the bytes that follow.
    // The header is therefore 2 + 9 = 11 characters, so a 361-byte file must declare 350.
    ASSERT_THAT(image, StartsWith("#9"));
    EXPECT_EQ(std::stoul(image.substr(2, 9)), image.size() - 11);

    // Text written straight from the fetch and text converted from the saved file must match byte
    // for byte. They must also be comma-delimited and have one line per sample.
    AsciiFormat format;
    format.fileFormat = AsciiFormat::kTimeAndAmplitude;
    ASSERT_TRUE(AsciiFormat::delimiterFromName("comma", format.delimiterChoice));
    ASSERT_TRUE(fetch.saveText(context.data.file("direct.txt"), format));
    ASSERT_TRUE(
        convertWaveformFile(context.data.file("c1.trc"), context.data.file("c1.txt"), format, {}));
    std::string converted = context.data.read("c1.txt");
    EXPECT_EQ(converted, context.data.read("direct.txt"));
    EXPECT_THAT(converted, HasSubstr(","));
    EXPECT_EQ(lineCount(converted), sampleCount("c1.trc"));
    // Exactly one progress entry is expected, for reading the trace, and it must be closed by the
    // end. The saves and the conversion add no entries.
    ASSERT_EQ(context.ui.progress.size(), 1u);
    EXPECT_EQ(context.ui.progress[0].text, text(StringId::ReadingTraceData));
    EXPECT_FALSE(context.ui.progress[0].open);
}

TEST_F(TraceFetchSimTest, TheCaptureSettingsReachTheInstrument) {
    TraceFetch fetch(devices, "C2");
    // The read asks for ten points, and the saved file holds exactly ten samples. This shows the
    // point setting reached the simulated instrument.
    ASSERT_TRUE(fetch.read({.points = 10}));
    ASSERT_TRUE(fetch.saveTraceFile(context.data.file("few.trc")));
    EXPECT_EQ(sampleCount("few.trc"), 10u);
}

TEST_F(TraceFetchSimTest, TheDescriptorIsRenderedFieldByField) {
    TraceFetch fetch(devices, "C2");
    // A descriptor-only read renders the WAVEDESC block as text: the descriptor name comes first
    // and each later field starts on its own line.
    ASSERT_TRUE(fetch.read({}, TraceFetch::kDescriptorOnly));
    std::optional<std::string> descriptor = fetch.descriptor();
    ASSERT_TRUE(descriptor);
    EXPECT_THAT(*descriptor, StartsWith("DESCRIPTOR_NAME   :WAVEDESC"));
    EXPECT_THAT(*descriptor, HasSubstr("\nWAVE_ARRAY_COUNT"));
    EXPECT_THAT(*descriptor, HasSubstr("\nVERTICAL_GAIN"));
}

TEST_F(TraceFetchSimTest, ASentTraceFileComesBackFromTheMemory) {
    TraceFetch original(devices, "C1");
    ASSERT_TRUE(original.read({}));
    ASSERT_TRUE(original.saveTraceFile(context.data.file("c1.trc")));
    // The saved C1 file is sent into memory M1, then M1 is read back and saved. The samples of the
    // two files are then compared element by element.
    ASSERT_TRUE(sendTraceFileToMemory(devices.GetActiveDevice(), context.data.file("c1.trc"), "M1"))
        << testing::PrintToString(context.ui.messageTexts());
    EXPECT_EQ(context.ui.progress.back().text, text(StringId::SendingTrace));
    TraceFetch back(devices, "M1");
    ASSERT_TRUE(back.read({}));
    ASSERT_TRUE(back.saveTraceFile(context.data.file("m1.trc")));

    std::vector<uint8_t> sent = fileBytes("c1.trc");
    std::vector<uint8_t> returned = fileBytes("m1.trc");
    Waveform a = openWaveform(sent, defaultTemplatePath(), false, false);
    Waveform b = openWaveform(returned, defaultTemplatePath(), false, false);
    ASSERT_TRUE(a.valid() && b.valid());
    WaveformSamples first(a), second(b);
    ASSERT_EQ(first.count(), second.count());
    for (size_t i = 0; i < first.count(); ++i) {
        ASSERT_EQ(first.element(i), second.element(i)) << i;
    }
    // Neither the send nor either read may leave any message.
    EXPECT_EQ(context.ui.messageTexts(), std::vector<std::string>{});
}

TEST_F(TraceFetchSimTest, ASendIsRefusedBeforeTheInstrumentIsAsked) {
    // "#9000000004" declares four bytes and "junk" supplies them, so the file is well framed but
    // is no waveform.
    context.data.write("c1.trc", "#9000000004junk");
    // Channels, functions and the lowercase "m1" are each refused with only the memories-only
    // message, whatever the file holds.
    for (const char* target : {"C1", "F1", "m1"}) {
        context.ui.messages.clear();
        EXPECT_FALSE(
            sendTraceFileToMemory(devices.GetActiveDevice(), context.data.file("c1.trc"), target));
        EXPECT_EQ(context.ui.messageTexts(),
                  std::vector<std::string>{text(StringId::OnlySendToMemories)});
    }
    context.ui.messages.clear();
    // A missing file is reported as unreadable from disk. Contains lets other messages appear
    // alongside that one.
    EXPECT_FALSE(
        sendTraceFileToMemory(devices.GetActiveDevice(), context.data.file("none.trc"), "M2"));
    EXPECT_THAT(context.ui.messageTexts(),
                testing::Contains(text(StringId::CouldNotReadTraceFromDisk)));
    // Both attempts targeted M2, and memories[1] stays empty, so neither one stored anything.
    EXPECT_TRUE(instrument.engine.snapshot().memories[1].empty());
}

TEST_F(TraceFetchSimTest, ARefusedTraceSaysWhatTheInstrumentObjected) {
    context.data.write("junk.trc", "#9000000004junk");
    EXPECT_FALSE(
        sendTraceFileToMemory(devices.GetActiveDevice(), context.data.file("junk.trc"), "M2"));
    // The instrument's execution error is turned into readable text and placed on a new line after
    // the send-failed message.
    EXPECT_EQ(context.ui.messageTexts(),
              std::vector<std::string>{std::string(text(StringId::SendTraceFailed)) +
                                       "\nThe instrument reported execution error 25: a value "
                                       "was out of range or not accepted."});
    EXPECT_TRUE(instrument.engine.snapshot().memories[1].empty());
}

// A file appears under its name only when all of it is written: a failed read or write
// leaves what was there before, and no temporary file.
TEST_F(TraceFetchSimTest, AFailureLeavesNoFileAndKeepsTheOldOne) {
    // This earlier file must survive every failed read and save below unchanged.
    context.data.write("old.trc", "the previous capture");
    std::string old = context.data.file("old.trc");

    // M3 holds nothing on the simulated instrument, so the read fails with the empty-trace message
    // naming M3.
    TraceFetch empty(devices, "M3");
    EXPECT_FALSE(empty.read({}));
    EXPECT_EQ(context.ui.messageTexts(),
              std::vector<std::string>{formatText(text(StringId::TraceEmpty), "M3")});

    // For an unknown trace name, the last message must name both the trace and the instrument's
    // address.
    TraceFetch unknown(devices, "Q9");
    EXPECT_FALSE(unknown.read({}));
    EXPECT_THAT(context.ui.messageTexts().back(), HasSubstr("Q9"));
    EXPECT_THAT(context.ui.messageTexts().back(), HasSubstr(instrument.address()));

    TraceFetch fetch(devices, "C1");
    ASSERT_TRUE(fetch.read({}));
    ::mkdir(context.data.file("a-folder").c_str(), 0755);
    context.ui.messages.clear();
    EXPECT_FALSE(fetch.saveTraceFile(context.data.file("a-folder")));
    EXPECT_FALSE(fetch.saveText(context.data.file("a-folder"), AsciiFormat{}));
    EXPECT_EQ(context.ui.messageTexts().size(), 2u);
    // A target inside a folder that does not exist also fails. The check below confirms the folder
    // is not created.
    EXPECT_FALSE(fetch.saveTraceFile(context.data.file("missing/c1.trc")));
    EXPECT_FALSE(fetch.saveText(context.data.file("missing/c1.txt"), AsciiFormat{}));

    EXPECT_EQ(context.data.read("old.trc"), "the previous capture");
    // Saves go first to the name plus ".part". None of these part files may remain, and neither
    // may the missing folder.
    for (const char* name : {"a-folder.part", "missing", "old.trc.part"}) {
        EXPECT_FALSE(exists(context.data.file(name))) << name;
    }
    EXPECT_TRUE(exists(old));
}

// The header mode, byte order and timeout the person left are back after every fetch,
// whether it worked or found nothing.
TEST_F(TraceFetchSimTest, TheInstrumentsSettingsComeBackOnEveryExit) {
    DeviceLink& link = devices.GetActiveDevice();
    // Long headers, low byte first and a seven-second timeout are the settings each fetch must
    // restore.
    ASSERT_TRUE(link.WriteString("CHDR LONG;CORD LO"));
    link.SetTimeout(7.0f);
    for (const char* trace : {"C1", "M4"}) {
        TraceFetch fetch(devices, trace);
        // C1 reads successfully while M4 is empty and fails; the settings must come back in both
        // cases.
        EXPECT_EQ(fetch.read({}), trace[0] == 'C') << trace;
        // The instrument has taken every command once it answers one more.
        ASSERT_TRUE(link.WaitForOPC());
        sim::Instrument state = instrument.engine.snapshot();
        EXPECT_EQ(state.headerMode, sim::HeaderMode::Long) << trace;
        EXPECT_EQ(state.byteOrder, sim::ByteOrder::Low) << trace;
        EXPECT_FLOAT_EQ(link.GetTimeout(), 7.0f) << trace;
    }
}

class OtherMakerFetchSimTest : public TraceFetchSimTest {
protected:
    // This runs the same fixture against the simulator's "other" preset, whose traces use names
    // such as CH1.
    OtherMakerFetchSimTest() : TraceFetchSimTest("other") {}
};

TEST_F(OtherMakerFetchSimTest, TextIsScaledByTheInstrumentsPreamble) {
    TraceFetch fetch(devices, "CH1");
    ASSERT_TRUE(fetch.isOtherMaker());
    ASSERT_TRUE(fetch.read({}));
    AsciiFormat format;
    format.raw = true;  // no raw counts for this maker: its preamble always scales
    ASSERT_TRUE(fetch.saveText(context.data.file("ch1.txt"), format));
    std::string text = context.data.read("ch1.txt");
    // Each sample takes two bytes, so there is one text line per 16-bit word.
    EXPECT_EQ(lineCount(text), fetch.bytes().size() / 2);
    // Each line is an optionally padded number with twelve decimals, ended by \r\n.
    EXPECT_THAT(text, testing::MatchesRegex("^ *-?[0-9]+\\.[0-9]{12}\r\n(.|\n|\r)*"));
    EXPECT_FALSE(exists(context.data.file("ch1.txt.part")));
}

}  // namespace
}  // namespace corvix
