// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "shell/ui/MonitoringClient.h"

namespace corvix {

class DeviceRegistry;

// The display document: the captured and displayed pictures of the instrument's screen, the
// recolouring and multiple-window settings of the "Display" section, and the captures that
// fill them. The window around it answers the capture's questions about auto-refresh.
class CScopeDisplayDoc : public ScreenCaptureHost {
public:
    explicit CScopeDisplayDoc(DeviceRegistry& devices);

    ScreenImages& images() { return m_images; }
    const ScreenImages& images() const { return m_images; }

    // A whole capture of the active instrument; false only while another one runs.
    bool ReadNewImage(bool showProgress);
    // A bitmap file saved earlier, shown as if captured. False, with a message, when the file
    // cannot be read or holds no picture the window can show; the pictures are then kept.
    bool openBitmapFile(const QString& path);

    bool allowMultipleWindows() const { return m_allowMultipleWindows; }
    void toggleAllowMultipleWindows();

    // The window's part of a capture.
    std::function<void()> onStopAutoRefresh;
    std::function<bool()> onTitleShowsAutoRefresh;

    void stopAutoRefresh() override;
    bool titleShowsAutoRefresh() const override;
    void reportSection(const std::string& section, bool begin) override;

private:
    DeviceRegistry& m_devices;
    ScreenImages m_images;
    MonitoringClient m_monitor;
    bool m_allowMultipleWindows = false;
};

}  // namespace corvix
