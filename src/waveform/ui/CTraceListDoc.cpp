// SPDX-License-Identifier: MIT
#include "waveform/ui/CTraceListDoc.h"

#include <sys/stat.h>

#include "comm/BusKind.h"
#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "comm/InstrumentTransfer.h"
#include "shell/AppContext.h"
#include "shell/PosixFile.h"
#include "shell/Profile.h"
#include "shell/ProgressService.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/TraceNames.h"
#include "waveform/WaveformConversion.h"

namespace corvix {

namespace {

constexpr const char* kPathsSection = "Paths";
constexpr const char* kTracesValue = "Traces";

// The link's progress callback for the life of a transfer.
class LinkProgressScope {
public:
    LinkProgressScope(DeviceLink& link, const ProgressCallback& callback) : m_link(link) {
        m_link.SetProgressCallback(callback);
    }
    ~LinkProgressScope() {
        m_link.SetProgressCallback(nullptr);
        ProgressService::application().Close();
    }
    LinkProgressScope(const LinkProgressScope&) = delete;
    LinkProgressScope& operator=(const LinkProgressScope&) = delete;

private:
    DeviceLink& m_link;
};

}  // namespace

std::vector<std::string> CTraceListDoc::traceNames() const {
    return corvix::traceNames(m_devices.GetActiveDevice().ident);
}

bool CTraceListDoc::prepareTracesFolder() {
    m_tracesFolder = defaultTracesFolder();
    profile().setString(kPathsSection, kTracesValue, m_tracesFolder);
    struct stat info {};
    if (::stat(m_tracesFolder.c_str(), &info) != 0) {
        PosixFile::makeFolders(m_tracesFolder);
        if (::stat(m_tracesFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            ui().showMessage(text(StringId::CannotCreateTracesDirectory), MessageIcon::Warning);
            return false;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        ui().showMessage(text(StringId::TracesNotADirectory), MessageIcon::Warning);
        return false;
    }
    return true;
}

void CTraceListDoc::setTracesFolder(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    m_tracesFolder = folder;
    profile().setString(kPathsSection, kTracesValue, folder);
}

bool CTraceListDoc::readTrace(QWidget* owner, const std::string& name, const std::string& block,
                              CaptureSettings& settings, std::vector<uint8_t>& bytes) {
    if (owner) {
        CaptureTraceDialog dialog(settings, owner);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        settings = dialog.settings();
    }
    if (!m_devices.CheckActiveDevice()) {
        return false;
    }
    DeviceLink& link = m_devices.GetActiveDevice();
    bool serial = link.busKind == kBusRs232;
    ProgressCallback callback = ProgressService::application().OpenProgress(
        text(StringId::ProgressCaption),
        text(serial ? StringId::ReadingTraceDataSerial : StringId::ReadingTraceData), 0, true);
    bool read = false;
    InstrumentTransfer transfer(link);
    {
        LinkProgressScope progress(link, callback);
        read = transfer.ReadWaveform(name, bytes, block, settings.wordData, settings.sparsing,
                                     settings.points, settings.firstPoint, settings.segment, false);
    }
    if (!read) {
        ui().showMessage(transfer.traceWasEmpty() ? InstrumentTransfer::emptyTraceText(name)
                                                  : text(StringId::CouldNotGetTrace),
                         MessageIcon::Warning);
    }
    return read;
}

}  // namespace corvix
