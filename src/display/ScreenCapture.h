// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "shell/Strings.h"

namespace corvix {

class DeviceRegistry;
class ScreenImages;

// What a capture needs from the window that shows the picture. The defaults do nothing, so a
// caller without a window (corvix-cli) can use the base class as it is.
class ScreenCaptureHost {
public:
    virtual ~ScreenCaptureHost() = default;
    // Auto-refresh off: running flag, title suffix, interval and timer.
    virtual void stopAutoRefresh() {}
    // Whether the frame title still names auto-refresh ("refresh" after its first character,
    // in any case).
    virtual bool titleShowsAutoRefresh() const { return false; }
    // Beginning (begin true) or end of a named section, for the optional monitoring client.
    virtual void reportSection(const std::string& section, bool begin) {
        (void)section;
        (void)begin;
    }
};

// One whole screen capture of the active instrument into the display document's images: the
// hard-copy exchange, decoding and the displayed image. Only one capture runs in the process
// at a time (appFlags().captureInProgress).
class ScreenCapture {
public:
    ScreenCapture(DeviceRegistry& devices, ScreenImages& images, ScreenCaptureHost& host)
        : m_devices(devices), m_images(images), m_host(host) {}

    // False only when another capture is already running; every other outcome, failures shown
    // to the person included, is true. A failed or cancelled capture empties the captured
    // image and stops auto-refresh; the displayed image keeps the last good picture.
    bool ReadNewImage(bool showProgress);

private:
    void capture(bool showProgress);
    // Tells the person why there is no picture; auto-refresh stops.
    void abandon(StringId reason);

    DeviceRegistry& m_devices;
    ScreenImages& m_images;
    ScreenCaptureHost& m_host;
};

}  // namespace corvix
