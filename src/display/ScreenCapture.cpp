// SPDX-License-Identifier: MIT
#include "display/ScreenCapture.h"

#include "comm/DeviceRegistry.h"
#include "comm/InstrumentTransfer.h"
#include "display/BmpLayout.h"
#include "display/ScreenImages.h"
#include "shell/AppContext.h"
#include "shell/AppFlags.h"
#include "shell/BusyOperation.h"
#include "shell/Profile.h"
#include "shell/ProgressService.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// Section names passed to reportSection when the whole capture, and the decoding within it, begin
// and end.
constexpr const char* kSection = "CScopeDisplayDoc::ReadNewImage";
constexpr const char* kDecodeSection = "CScopeDisplayDoc::ReadNewImage:DecodeCompressedBMP";
constexpr float kIdentifyTimeout = 5.0f;

// What the progress bar expects, by model prefix; an eighth of it when compressed.
struct ExpectedSize {
    const char* modelPrefix;
    int bytes;
};
// The first matching prefix wins. A "57" model sending compressed data expects 70000 / 8 = 8750
// bytes, and any unlisted model sending uncompressed data expects 10000.
constexpr ExpectedSize kExpectedSizes[] = {{"57", 70000}, {"KA", 300000}, {"KCA", 300000}};
constexpr int kOtherExpectedSize = 10000;
constexpr int kCompressionRatio = 8;

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

int expectedSize(const std::string& model, bool compressed) {
    int bytes = kOtherExpectedSize;
    for (const ExpectedSize& entry : kExpectedSizes) {
        if (startsWith(model, entry.modelPrefix)) {
            bytes = entry.bytes;
            break;
        }
    }
    return compressed ? bytes / kCompressionRatio : bytes;
}

// The process-wide mark, cleared however the capture ends.
class CaptureMark {
public:
    // Set on construction and cleared in the destructor, so an early return from capture still
    // lets the next capture run.
    CaptureMark() { appFlags().captureInProgress = true; }
    ~CaptureMark() { appFlags().captureInProgress = false; }
    CaptureMark(const CaptureMark&) = delete;
    CaptureMark& operator=(const CaptureMark&) = delete;
};

void show(StringId id) {
    ui().showMessage(text(id), MessageIcon::Warning);
}

}  // namespace

bool ScreenCapture::ReadNewImage(bool showProgress) {
    // A second capture started while one runs returns false at once and touches neither image.
    if (appFlags().captureInProgress) {
        return false;
    }
    {
        // The block closes before the checks below, so captureInProgress is already false and the
        // busy operation has ended when auto-refresh and the colour settings are looked at.
        CaptureMark mark;
        BusyOperation operation;
        m_host.reportSection(kSection, true);
        capture(showProgress);
    }
    // The auto-refresh flag is off but the title still names it; stopAutoRefresh brings the window
    // back in line.
    if (!appFlags().autoRefreshRunning && m_host.titleShowsAutoRefresh()) {
        m_host.stopAutoRefresh();
    }
    // A two-colour screen is shown as it comes; recolouring settings would only confuse it.
    if (!m_images.captured().empty() && BmpLayout::bits(m_images.captured()) == 1) {
        m_images.setInvertImage(false);
        m_images.setBlackAndWhite(false);
        // Only InvertImage is written to the profile; BlackAndWhite changes in memory alone.
        profile().setInt("Display", "InvertImage", 0);
    }
    m_host.reportSection(kSection, false);
    return true;
}

void ScreenCapture::abandon(StringId reason) {
    show(reason);
    m_images.captured().clear();
    m_host.stopAutoRefresh();
}

void ScreenCapture::capture(bool showProgress) {
    DeviceLink& link = m_devices.GetActiveDevice();
    InstrumentTransfer transfer(link);
    // Emptied first, so every early return below leaves the captured image empty.
    m_images.captured().clear();
    link.GoToLocal();
    if (!m_devices.CheckActiveDevice()) {
        m_host.stopAutoRefresh();
        return;
    }
    // A cancel during identification is reported like a cancelled read.
    link.Identify(true, kIdentifyTimeout);
    if (BusyOperation::cancelled()) {
        abandon(StringId::DisplayCaptureAborted);
        return;
    }
    const std::string model = link.ident.model;
    // A "58" model gets a message, but unlike abandon this path leaves auto-refresh running and
    // attempts no transfer.
    if (startsWith(model, "58")) {
        show(StringId::DisplayCapture58xxUnsupported);
        return;
    }
    std::string deviceSetup = "HCSU DEV,BMP";
    const bool compressed = transfer.SupportsCompressedBmp();
    if (compressed) {
        // With compression the setup string reads "HCSU DEV,BMPCOMP".
        deviceSetup += "COMP";
    }
    // Passed to CaptureScreen: 0 for "57" models, 1 for all others.
    const int background = startsWith(model, "57") ? 0 : 1;

    ProgressService& progress = ProgressService::application();
    // Stays empty when no progress is shown.
    ProgressCallback callback;
    if (showProgress) {
        callback = progress.OpenProgress(text(StringId::ProgressCaption),
                                         text(StringId::ReadingDisplayImage),
                                         expectedSize(model, compressed), false);
        link.SetProgressCallback(callback);
    }
    const bool received =
        transfer.CaptureScreen(m_images.captured(), deviceSetup, background, callback);
    // A cancelled read also leaves nothing received; the person is told it was their cancel.
    if ((showProgress && progress.IsCancelled()) || BusyOperation::cancelled()) {
        abandon(StringId::DisplayCaptureAborted);
    } else if (!received) {
        abandon(StringId::CouldNotReadDisplayImage);
    } else {
        // ExpandMonochromeImage works on the displayed image, so it must run after
        // BuildDisplayImage, which in turn needs the decoded captured image.
        m_host.reportSection(kDecodeSection, true);
        m_images.DecodeCompressedBMP();
        m_host.reportSection(kDecodeSection, false);
        m_images.BuildDisplayImage();
        m_images.ExpandMonochromeImage();
    }
    // The progress is closed and the link's callback cleared on every path past the transfer.
    if (showProgress) {
        progress.Close();
        link.SetProgressCallback({});
    }
}

}  // namespace corvix
