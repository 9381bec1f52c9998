// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestBitmaps.h"
#include "comm/DeviceRegistry.h"
#include "comm/InstrumentTransfer.h"
#include "display/BmpLayout.h"
#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "engine/CommandContext.h"
#include "shell/AppFlags.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using testing::Contains;
using testing::Not;

namespace corvix {
namespace {

// Records what the capture asked of its window.
struct RecordingHost : ScreenCaptureHost {
    // Each begin or end is stored as "+name" or "-name" in call order, so a test can check that
    // sections nest and close.
    void stopAutoRefresh() override { ++stops; }
    void reportSection(const std::string& section, bool begin) override {
        sections.push_back((begin ? "+" : "-") + section);
    }
    int stops = 0;
    std::vector<std::string> sections;
};

// One instrument on the network as the active device, with a display document's images.
struct Bench {
    // Registers one network link to the simulated instrument and makes it active; screen, built
    // from these same members, captures from it.
    explicit Bench(const char* preset) : instrument(preset) {
        devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), ""));
        devices.setActiveIndex(0);
    }

    // The sync after ReadNewImage makes state() and log() reflect every command the capture sent.
    bool capture(bool showProgress = false) {
        const bool done = screen.ReadNewImage(showProgress);
        sync();
        return done;
    }
    // Commands go out without waiting for the instrument: a query round trip makes sure it has
    // run them all before its state is inspected.
    void sync() { devices.GetActiveDevice().WaitForOPC(); }
    // Returns the simulated instrument by value, so later changes do not alter a copy that has
    // already been taken.
    sim::Instrument state() const { return instrument.engine.snapshot(); }
    std::vector<std::string> log() const { return instrument.engine.commandLog(); }
    // The person's own settings, each different from what a print needs.
    void setUserSettings() {
        // Header off, GPIB port, white background, display off, screen saver on and screen off.
        instrument.engine.withInstrument([](sim::Instrument& scope) {
            scope.headerMode = sim::HeaderMode::Off;
            scope.hardCopy.port = "GPIB";
            scope.hardCopy.background = "WHITE";
            scope.hardCopy.displayOn = false;
            scope.hardCopy.screenSaverEnabled = true;
            scope.hardCopy.screenOn = false;
        });
    }
    // Also checks device "BMP", the print palette, the grid-area settings and no other members,
    // which setUserSettings leaves alone but a capture must equally put back; screenOn is not
    // checked here.
    void expectUserSettingsKept() const {
        const sim::Instrument scope = state();
        EXPECT_EQ(scope.headerMode, sim::HeaderMode::Off);
        EXPECT_EQ(scope.hardCopy.device, "BMP");
        EXPECT_EQ(scope.hardCopy.port, "GPIB");
        EXPECT_EQ(scope.hardCopy.background, "WHITE");
        EXPECT_FALSE(scope.hardCopy.displayOn);
        EXPECT_TRUE(scope.hardCopy.screenSaverEnabled);
        EXPECT_EQ(scope.hardCopy.usePrintPalette, true);
        EXPECT_EQ(scope.hardCopy.hardCopyArea, "GridAreaOnly");
        EXPECT_TRUE(scope.hardCopy.gridAreaOnly);
    }
    // The instrument's print answers with bytes of the test's choosing.
    void replacePrint(std::string reply) {
        // Registers an SCDP set command whose handler answers with reply bare, so the next print
        // returns exactly those bytes.
        instrument.engine.addCommand(
            {"SCDP", "", sim::CommandForm::Set, 0,
             [reply](sim::CommandContext& context) { context.replyBare(reply); }});
    }

    test::TestContext context;
    test::NetworkInstrument instrument;
    DeviceRegistry devices;
    ScreenImages images;
    RecordingHost host;
    ScreenCapture screen{devices, images, host};
};

// Same preset on both benches, but with compression unavailable on one: each capture has to choose
// BMPCOMP or BMP from that, and both must decode to identical pixels.
TEST(ScreenCaptureSim, CompressedAndPlainCapturesGiveTheSamePicture) {
    Bench compressed("classic");
    Bench plain("classic");
    plain.instrument.engine.withInstrument(
        [](sim::Instrument& scope) { scope.hardCopy.compressionAvailable = false; });
    ASSERT_TRUE(compressed.capture());
    ASSERT_TRUE(plain.capture());

    EXPECT_THAT(compressed.log(),
                Contains("CHDR OFF;HCSU BCKG,BLACK;HCSU DEV,BMPCOMP;HCSU PORT,NET;SCDP"));
    EXPECT_THAT(plain.log(), Contains("CHDR OFF;HCSU BCKG,BLACK;HCSU DEV,BMP;HCSU PORT,NET;SCDP"));
    const std::vector<uint8_t>& picture = compressed.images.displayed();
    EXPECT_EQ(BmpLayout::width(picture), 640);
    EXPECT_EQ(BmpLayout::height(picture), 480);
    EXPECT_EQ(BmpLayout::compression(picture), 0u);
    EXPECT_EQ(test::TestBitmaps::pixelsOf(picture),
              test::TestBitmaps::pixelsOf(plain.images.displayed()));
    EXPECT_TRUE(compressed.context.ui.messages.empty());
    // The decode section opens and closes inside the ReadNewImage section, and nothing else is
    // reported.
    EXPECT_EQ(compressed.host.sections,
              (std::vector<std::string>{"+CScopeDisplayDoc::ReadNewImage",
                                        "+CScopeDisplayDoc::ReadNewImage:DecodeCompressedBMP",
                                        "-CScopeDisplayDoc::ReadNewImage:DecodeCompressedBMP",
                                        "-CScopeDisplayDoc::ReadNewImage"}));
    EXPECT_FALSE(appFlags().captureInProgress);
}

TEST(ScreenCaptureSim, EveryTouchedSettingIsPutBack) {
    for (const char* preset : {"classic", "57xx", "nova"}) {
        Bench bench(preset);
        bench.setUserSettings();
        DeviceLink& link = bench.devices.GetActiveDevice();
        // The transfer has to hand back the 7.5 timeout it found and leave no saved header mode
        // behind, both checked after the print.
        link.Identify(true, 5.0f);
        link.SetTimeout(7.5f);
        std::vector<uint8_t> image;
        InstrumentTransfer transfer(link);
        ASSERT_TRUE(transfer.CaptureScreen(image, "HCSU DEV,BMP", 1)) << preset;
        bench.sync();
        ASSERT_GT(image.size(), 2u);
        // A bitmap file starts with the two bytes "BM".
        EXPECT_EQ(std::string(image.begin(), image.begin() + 2), "BM") << preset;
        EXPECT_EQ(link.GetTimeout(), 7.5f);
        EXPECT_EQ(link.savedHeaderModes(), 0u);
        bench.expectUserSettingsKept();
        // screenOn, which setUserSettings turned off, is on after the print for every preset
        // except 57xx, and exactly one print ran.
        EXPECT_EQ(bench.state().hardCopy.screenOn, std::string(preset) != "57xx") << preset;
        EXPECT_EQ(bench.state().hardCopy.prints, 1);
    }
}

TEST(ScreenCaptureSim, NewerInstrumentsHardCopyOptionsAreNeutralisedAndRestored) {
    Bench bench("nova");
    ASSERT_TRUE(bench.capture());
    const std::vector<std::string> log = bench.log();
    // Both options are read first, set to 0 and "DSOWindow" for the print, and then the values
    // read, 1 and "GridAreaOnly", are written back.
    for (const char* command :
         {"vbs? 'return = app.HardCopy.UsePrintPalette'",
          "vbs? 'return = app.HardCopy.HardCopyArea'", "vbs 'app.HardCopy.UsePrintPalette = 0'",
          "vbs 'app.HardCopy.HardCopyArea = \"DSOWindow\"'",
          "vbs 'app.HardCopy.UsePrintPalette = 1'",
          "vbs 'app.HardCopy.HardCopyArea = \"GridAreaOnly\"'"}) {
        EXPECT_THAT(log, Contains(command));
    }
    // While the area can be read, the grid-only flag is never queried.
    EXPECT_THAT(log, Not(Contains("vbs? 'return = app.HardCopy.GridAreaOnly'")));
    EXPECT_EQ(bench.state().hardCopy.hardCopyArea, "GridAreaOnly");
    EXPECT_TRUE(bench.state().hardCopy.usePrintPalette);
    EXPECT_EQ(BmpLayout::width(bench.images.displayed()), 800);

    // An area name too long for the reply makes the grid-only flag the saved one.
    bench.instrument.engine.withInstrument([](sim::Instrument& scope) {
        scope.hardCopy.hardCopyArea = "EntireScreenArea";
        scope.hardCopy.usePrintPalette = false;
    });
    ASSERT_TRUE(bench.capture());
    EXPECT_THAT(bench.log(), Contains("vbs 'app.HardCopy.GridAreaOnly = 1'"));
    EXPECT_THAT(bench.log(), Contains("vbs 'app.HardCopy.UsePrintPalette = 0'"));
    EXPECT_EQ(bench.state().hardCopy.hardCopyArea, "EntireScreenArea");
    EXPECT_TRUE(bench.state().hardCopy.gridAreaOnly);
    EXPECT_FALSE(bench.state().hardCopy.usePrintPalette);
}

TEST(ScreenCaptureSim, MonochromeInstrumentIsExpandedAndAskedNothingElse) {
    Bench bench("57xx");
    // Inversion is requested before the capture; after it, inversion is off both in images and in
    // the profile's Display/InvertImage entry.
    bench.images.setInvertImage(true);
    ASSERT_TRUE(bench.capture());
    const std::vector<std::string> log = bench.log();
    EXPECT_THAT(log, Contains("CHDR OFF;HCSU DEV,BMP;HCSU PORT,NET;SCDP"));
    for (const std::string& message : log) {
        // No message may ask for the screen saver or for compression on this preset.
        EXPECT_EQ(message.find("SCSV"), std::string::npos) << message;
        EXPECT_EQ(message.find("BMPCOMP"), std::string::npos) << message;
    }
    EXPECT_EQ(BmpLayout::bits(bench.images.captured()), 1);
    EXPECT_EQ(BmpLayout::width(bench.images.captured()), 832);
    EXPECT_EQ(bench.images.displayed().size(), 580150u);
    EXPECT_FALSE(bench.images.invertImage());
    EXPECT_EQ(bench.context.profile.getInt("Display", "InvertImage", -1), 0);
    const std::vector<uint8_t> pixels = test::TestBitmaps::pixelsOf(bench.images.displayed());
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), ScreenImages::kMonochromeLitIndex), 1000);
}

// Two captures with nothing changed must be byte-identical, so any difference after the soft-key
// command comes from the instrument's screen.
TEST(ScreenCaptureSim, ASoftKeyPressChangesTheNextPicture) {
    Bench bench("classic");
    ASSERT_TRUE(bench.capture());
    const std::vector<uint8_t> before = bench.images.displayed();
    ASSERT_TRUE(bench.capture());
    EXPECT_EQ(bench.images.displayed(), before);
    bench.devices.GetActiveDevice().WriteString("$$SY_FP 3,1");
    ASSERT_TRUE(bench.capture());
    EXPECT_NE(bench.images.displayed(), before);
}

TEST(ScreenCaptureSim, AReplyOfOneByteIsNoPictureAndKeepsTheLastOne) {
    Bench bench("classic");
    ASSERT_TRUE(bench.capture());
    const std::vector<uint8_t> good = bench.images.displayed();
    bench.setUserSettings();
    bench.replacePrint("");  // only the terminating byte arrives
    // The capture still returns true: the failure shows as one message, the captured image is
    // cleared and the previous good picture stays displayed.
    EXPECT_TRUE(bench.capture());
    EXPECT_TRUE(bench.images.captured().empty());
    EXPECT_EQ(bench.images.displayed(), good);
    EXPECT_EQ(bench.context.ui.messageTexts(),
              std::vector<std::string>{text(StringId::CouldNotReadDisplayImage)});
    EXPECT_GE(bench.host.stops, 1);
    // The settings changed for the print are restored even though the read failed.
    bench.expectUserSettingsKept();
}

TEST(ScreenCaptureSim, APrintOfExactlyOneReadBlockIsKept) {
    Bench bench("classic");
    constexpr size_t kOneReadBlock = 1024000;
    bench.instrument.engine.withInstrument([](sim::Instrument& scope) {
        scope.hardCopy.compressionAvailable = false;
        scope.hardCopy.dumpBytes = kOneReadBlock;
    });
    // The instrument ends its message with the block: no second read may wait for more.
    ASSERT_TRUE(bench.capture());
    EXPECT_TRUE(bench.context.ui.messages.empty());
    // The instrument sends 1024000 bytes including the terminator, and 1023999 are kept.
    EXPECT_EQ(bench.images.captured().size(), kOneReadBlock - 1) << "without the terminator";
    EXPECT_EQ(BmpLayout::width(bench.images.displayed()), 640);
    EXPECT_EQ(BmpLayout::height(bench.images.displayed()), 480);
    // A capture that succeeds never stops auto refresh.
    EXPECT_EQ(bench.host.stops, 0);
}

TEST(ScreenCaptureSim, ACancelledCaptureRestoresEverythingAndSaysSo) {
    Bench bench("classic");
    bench.setUserSettings();
    // With zero pumps, the progress display cancels at its first pump.
    bench.context.ui.cancelAfterPumps = 0;
    const int clearsBefore = bench.state().deviceClears;
    EXPECT_TRUE(bench.capture(true));
    EXPECT_TRUE(bench.images.captured().empty());
    EXPECT_TRUE(bench.images.displayed().empty());
    EXPECT_EQ(bench.context.ui.messageTexts(),
              std::vector<std::string>{text(StringId::DisplayCaptureAborted)});
    // Cancelling sends at least one device clear, leaves both images empty and still restores
    // every setting.
    EXPECT_GT(bench.state().deviceClears, clearsBefore);
    EXPECT_EQ(bench.host.stops, 1);
    bench.expectUserSettingsKept();
    ASSERT_EQ(bench.context.ui.progress.size(), 1u);
    EXPECT_EQ(bench.context.ui.progress[0].text, text(StringId::ReadingDisplayImage));
    // A single progress window, titled with the reading text, opened and then closed.
    EXPECT_FALSE(bench.context.ui.progress[0].open);
}

TEST(ScreenCaptureSim, ASecondCaptureWhileOneRunsIsRefused) {
    Bench bench("classic");
    // The flag is global: setting it by hand stands for a capture already running, and it is
    // cleared before the checks so that a failure cannot leave it set for later tests.
    appFlags().captureInProgress = true;
    EXPECT_FALSE(bench.screen.ReadNewImage(false));
    appFlags().captureInProgress = false;
    EXPECT_TRUE(bench.log().empty());
    // A refused capture sends nothing and reports no section.
    EXPECT_TRUE(bench.host.sections.empty());
}

TEST(ScreenCaptureSim, CompressionProbeLeavesTheSetUpAlone) {
    Bench bench("classic");
    DeviceLink& link = bench.devices.GetActiveDevice();
    link.Identify(true, 5.0f);
    InstrumentTransfer transfer(link);
    // After sync the probe has left the device at "BMP" and the header mode at Short.
    EXPECT_TRUE(transfer.SupportsCompressedBmp());
    bench.sync();
    EXPECT_EQ(bench.state().hardCopy.device, "BMP");
    EXPECT_EQ(bench.state().headerMode, sim::HeaderMode::Short);
    bench.instrument.engine.withInstrument(
        [](sim::Instrument& scope) { scope.hardCopy.compressionAvailable = false; });
    // The same transfer answers false once compression is turned off, so the first answer is not
    // reused.
    EXPECT_FALSE(transfer.SupportsCompressedBmp());
}

}  // namespace
}  // namespace corvix
