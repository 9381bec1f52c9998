// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBitmaps.h"
#include "comm/BusKind.h"
#include "comm/DeviceRegistry.h"
#include "comm/GpibLibrary.h"
#include "comm/InstrumentTransfer.h"
#include "display/BmpLayout.h"
#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "shell/AppFlags.h"
#include "support/GpibStandIn.h"
#include "support/TestContext.h"

using corvix::test::ScopedEnvironment;
using corvix::test::StandIn;
using testing::Contains;

namespace corvix {
namespace {

constexpr int kBoard = 0;
constexpr int kAddress = 5;

// One instrument of the given kind on the driver stand-in as the active device.
class ScreenCaptureGpibTest : public testing::Test {
protected:
    // The GpibLibrary singleton is unbound both before and after each test, so no binding carries
    // over from one test to the next.
    ScreenCaptureGpibTest() { GpibLibrary::instance().unbind(); }
    ~ScreenCaptureGpibTest() override { GpibLibrary::instance().unbind(); }

    // Must run before any capture, because screen reads from the active device; configure is
    // expected to report exactly one instrument, and the link goes on the GPIB bus of kBoard.
    void place(const char* preset) {
        ASSERT_TRUE(standIn.loaded());
        ASSERT_EQ(standIn.configure(("0:5=" + std::string(preset)).c_str()), 1);
        devices.add(DeviceRegistry::createLink(kBusGpib0 + kBoard, std::to_string(kAddress), ""));
        devices.setActiveIndex(0);
    }
    std::vector<std::string> log() { return standIn.log(kBoard, kAddress); }

    // Members are constructed in declaration order, so the driver environment variable is set
    // before standIn is built, and devices, images and host exist before screen takes them.
    test::TestContext context;
    ScopedEnvironment driver{GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH};
    StandIn standIn;
    DeviceRegistry devices;
    ScreenImages images;
    ScreenCaptureHost host;
    ScreenCapture screen{devices, images, host};
};

TEST_F(ScreenCaptureGpibTest, CompressedAndPlainCapturesGiveTheSamePicture) {
    place("classic");
    ASSERT_TRUE(screen.ReadNewImage(true));
    EXPECT_TRUE(context.ui.messages.empty());
    // Setup and print reach the instrument as a single message: header off, black background,
    // compressed bitmap device, GPIB port, then SCDP.
    EXPECT_THAT(log(), Contains("CHDR OFF;HCSU BCKG,BLACK;HCSU DEV,BMPCOMP;HCSU PORT,GPIB;SCDP"));
    const std::vector<uint8_t>& picture = images.displayed();
    ASSERT_EQ(BmpLayout::width(picture), 640);
    EXPECT_EQ(BmpLayout::height(picture), 480);
    // Even though the compressed device was asked for, the displayed image has compression 0,
    // meaning it was decoded.
    EXPECT_EQ(BmpLayout::compression(picture), 0u);

    // The same screen asked for as a plain bitmap, decoded the same way.
    DeviceLink& link = devices.GetActiveDevice();
    InstrumentTransfer transfer(link);
    ScreenImages plain;
    // A second capture over the same link asks for the plain device, and the decode and build
    // steps are then run by hand.
    ASSERT_TRUE(transfer.CaptureScreen(plain.captured(), "HCSU DEV,BMP", 1));
    EXPECT_THAT(log(), Contains("CHDR OFF;HCSU BCKG,BLACK;HCSU DEV,BMP;HCSU PORT,GPIB;SCDP"));
    plain.DecodeCompressedBMP();
    plain.BuildDisplayImage();
    EXPECT_EQ(BmpLayout::compression(plain.captured()), 0u);
    // Only pixels are compared, so differences between the two headers do not matter.
    EXPECT_EQ(test::TestBitmaps::pixelsOf(picture), test::TestBitmaps::pixelsOf(plain.displayed()));
    // The global in-progress flag has to be clear again once a capture succeeds.
    EXPECT_FALSE(appFlags().captureInProgress);
}

TEST_F(ScreenCaptureGpibTest, MonochromeInstrumentGivesItsTwoColourScreen) {
    place("57xx");
    ASSERT_TRUE(screen.ReadNewImage(false));
    EXPECT_TRUE(context.ui.messages.empty());
    EXPECT_THAT(log(), Contains("CHDR OFF;HCSU DEV,BMP;HCSU PORT,GPIB;SCDP"));
    // The 1-bit capture is 832 wide, and the displayed image built from it has this exact byte
    // size.
    EXPECT_EQ(BmpLayout::bits(images.captured()), 1);
    EXPECT_EQ(BmpLayout::width(images.captured()), 832);
    EXPECT_EQ(images.displayed().size(), 580150u);
    const std::vector<uint8_t> pixels = test::TestBitmaps::pixelsOf(images.displayed());
    // More than 1000 pixels at the lit index show that the trace survived expansion to the
    // displayed image.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), ScreenImages::kMonochromeLitIndex), 1000);
}

}  // namespace
}  // namespace corvix
