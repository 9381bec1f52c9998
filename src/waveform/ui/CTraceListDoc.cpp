// SPDX-License-Identifier: MIT
#include "waveform/ui/CTraceListDoc.h"

#include <sys/stat.h>

#include "comm/DeviceRegistry.h"
#include "shell/AppContext.h"
#include "shell/PosixFile.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/TraceNames.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformConversion.h"

namespace corvix {

namespace {

// The profile section and key that hold the Traces folder. Both prepareTracesFolder and
// setTracesFolder write here.
constexpr const char* kPathsSection = "Paths";
constexpr const char* kTracesValue = "Traces";

}  // namespace

std::vector<std::string> CTraceListDoc::traceNames() const {
    return corvix::traceNames(m_devices.GetActiveDevice().ident);
}

// The folder is reset to the default each time, replacing any folder setTracesFolder stored
// earlier. The result of makeFolders is not used; the second stat decides success. An existing
// path that is not a directory gets its own message, and no creation is attempted.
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
    // An empty folder is ignored, which keeps both the previous folder and its profile value.
    if (folder.empty()) {
        return;
    }
    m_tracesFolder = folder;
    profile().setString(kPathsSection, kTracesValue, folder);
}

void CTraceListDoc::noteRead(const std::string& name, const std::vector<uint8_t>& bytes,
                             const std::string& file) {
    // Opening decodes the image in place.
    std::vector<uint8_t> image = bytes;
    // The copy is opened instead of bytes, so the caller's bytes stay undecoded. getInBinaryForm
    // plots fetch->bytes() after calling this.
    Waveform waveform = openWaveform(image, defaultTemplatePath(), true, true);
    // operator[] creates the entry on a trace's first read and reuses it afterwards. The three
    // counts are overwritten on every read, while file changes only when a new one is given.
    ReadTrace& read = m_read[name];
    read.samples = waveform.integerValue("WAVE_ARRAY_COUNT");
    read.segments = waveform.integerValue("SUBARRAY_COUNT");
    read.sweeps = waveform.integerValue("SWEEPS_PER_ACQ");
    if (!file.empty()) {
        read.file = file;
    }
}

// The pointer refers into m_read, so it stays valid as long as that entry is in the map.
const CTraceListDoc::ReadTrace* CTraceListDoc::readTrace(const std::string& name) const {
    auto found = m_read.find(name);
    return found == m_read.end() ? nullptr : &found->second;
}

}  // namespace corvix
