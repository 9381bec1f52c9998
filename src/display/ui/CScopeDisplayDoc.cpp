// SPDX-License-Identifier: MIT
#include "display/ui/CScopeDisplayDoc.h"

#include <QFile>

#include "display/ui/DisplayBitmap.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// Profile section holding AllowMultipleWindows.
constexpr const char* kSection = "Display";
// No instrument screen comes near this; a larger file is not one of its pictures.
constexpr qint64 kLargestBitmapFile = 64 << 20;

}  // namespace

// The recolouring settings and the multiple-window flag are read from the profile once, when the
// document is built.
CScopeDisplayDoc::CScopeDisplayDoc(DeviceRegistry& devices) : m_devices(devices) {
    m_images.loadSettings(profile());
    m_allowMultipleWindows = profile().getInt(kSection, "AllowMultipleWindows", 0) != 0;
}

bool CScopeDisplayDoc::ReadNewImage(bool showProgress) {
    // A capture object is built per call around the devices, this document's images and this
    // document as host, so it fills m_images and asks the window through the hooks.
    return ScreenCapture(m_devices, m_images, *this).ReadNewImage(showProgress);
}

bool CScopeDisplayDoc::openBitmapFile(const QString& path) {
    QFile file(path);
    std::vector<uint8_t> bytes;
    // A file over the limit or one that will not open leaves bytes empty, which the 'BM' check
    // below rejects.
    if (file.size() <= kLargestBitmapFile && file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        bytes.assign(all.begin(), all.end());
    }
    // Decoding runs on a candidate carrying the current recolouring flags, so m_images changes
    // only when the file is accepted.
    ScreenImages candidate;
    candidate.setInvertImage(m_images.invertImage());
    candidate.setBlackAndWhite(m_images.blackAndWhite());
    candidate.captured() = bytes;
    candidate.DecodeCompressedBMP();
    candidate.BuildDisplayImage();
    candidate.ExpandMonochromeImage();
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M' ||
        DisplayBitmap::toImage(candidate.displayed()).isNull()) {
        ui().showMessage(
            formatText(text(StringId::DisplayFileNotBitmap), path.toStdString().c_str()),
            MessageIcon::Warning);
        return false;
    }
    m_images = std::move(candidate);
    return true;
}

void CScopeDisplayDoc::toggleAllowMultipleWindows() {
    m_allowMultipleWindows = !m_allowMultipleWindows;
    // The new value is stored in the profile at once.
    profile().setInt(kSection, "AllowMultipleWindows", m_allowMultipleWindows ? 1 : 0);
}

void CScopeDisplayDoc::stopAutoRefresh() {
    // With no hook set, the request is ignored.
    if (onStopAutoRefresh) {
        onStopAutoRefresh();
    }
}

bool CScopeDisplayDoc::titleShowsAutoRefresh() const {
    // With no hook set, the answer is false.
    return onTitleShowsAutoRefresh && onTitleShowsAutoRefresh();
}

// Capture sections are passed on to the monitoring client as begin and end, with this document as
// the sender.
void CScopeDisplayDoc::reportSection(const std::string& section, bool begin) {
    const QString name = QString::fromStdString(section);
    if (begin) {
        m_monitor.begin(name, this);
    } else {
        m_monitor.end(name, this);
    }
}

}  // namespace corvix
