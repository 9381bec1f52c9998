// SPDX-License-Identifier: MIT
#include "waveform/TraceFetch.h"

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "comm/InstrumentTransfer.h"
#include "comm/LinkProgressScope.h"
#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/AsciiExport.h"
#include "waveform/AsciiFormat.h"
#include "waveform/TraceNames.h"

namespace corvix {

// devices is held by reference, so the registry must outlive this object. Every call uses
// whichever device is active at that moment.
TraceFetch::TraceFetch(DeviceRegistry& devices, std::string name)
    : m_devices(devices), m_name(std::move(name)) {}

TraceFetch::~TraceFetch() = default;

bool TraceFetch::isOtherMaker() const {
    return isOtherMakerModel(m_devices.GetActiveDevice().ident.model);
}

// Names the trace and the instrument: with several instruments and many traces a bare "could
// not get trace" leaves the person guessing which one failed.
std::string TraceFetch::failureText(StringId id) const {
    return formatText(text(id), m_name.c_str(),
                      m_devices.GetActiveDevice().GetAddressString().c_str());
}

// Everything from an earlier read is dropped first, so prepareText and descriptor never see a
// previous trace.
bool TraceFetch::read(const CaptureSettings& settings, const char* block) {
    m_bytes.clear();
    m_image.clear();
    m_waveform.reset();
    m_preamble.reset();
    if (!m_devices.CheckActiveDevice()) {
        return false;
    }
    DeviceLink& link = m_devices.GetActiveDevice();
    InstrumentTransfer transfer(link);
    bool read = false;
    {
        // The progress scope ends at the closing brace, before any warning is shown.
        LinkProgressScope progress(link, StringId::ReadingTraceData,
                                   StringId::ReadingTraceDataSerial);
        read = transfer.ReadWaveform(m_name, m_bytes, block, settings.wordData, settings.sparsing,
                                     settings.points, settings.firstPoint, settings.segment, false);
    }
    if (!read) {
        // A failed read leaves no bytes, so nothing partial can be saved afterwards.
        m_bytes.clear();
        // An empty trace gets its own message instead of the generic failure that names the trace
        // and the instrument.
        ui().showMessage(transfer.traceWasEmpty() ? InstrumentTransfer::emptyTraceText(m_name)
                                                  : failureText(StringId::TraceReadFailedNamed),
                         MessageIcon::Warning);
    }
    return read;
}

bool TraceFetch::saveTraceFile(const std::string& path) const {
    std::string folder;
    return ExportByteArray(folder, path, &m_bytes, false, kTraceExtension,
                           text(StringId::TraceFileFilter), true);
}

bool TraceFetch::prepareText() {
    // read() resets both, so this caches only for one read. A failed open leaves both empty, and
    // the next call tries again.
    if (m_waveform || m_preamble) {
        return true;
    }
    if (isOtherMaker()) {
        m_preamble = OtherMakerPreamble::query(m_devices.GetActiveDevice(), m_name);
        if (!m_preamble) {
            ui().showMessage(failureText(StringId::PreambleMissing), MessageIcon::Warning);
        }
        return m_preamble.has_value();
    }
    // Opening decodes and byte-swaps the image in place, and the waveform keeps a view of it. So a
    // member copy that outlives m_waveform is opened, and m_bytes stays as read for saveTraceFile
    // and descriptor.
    m_image = m_bytes;
    // quiet is false, so openWaveform shows its own warning when the template or header is bad,
    // and none is added here.
    auto waveform =
        std::make_unique<Waveform>(openWaveform(m_image, defaultTemplatePath(), false, false));
    if (!waveform->valid()) {
        return false;
    }
    m_waveform = std::move(waveform);
    return true;
}

bool TraceFetch::saveText(const std::string& path, const AsciiFormat& format) {
    if (!prepareText()) {
        return false;
    }
    WaitCursor wait(ui());
    // The other maker's text is written from the raw bytes and its preamble. format.raw applies
    // only to the waveform path.
    return m_preamble ? writeOtherMakerAscii(m_bytes, *m_preamble, path, format.withTime(),
                                             format.delimiter())
                      : writeAsciiData(*m_waveform, path, format.withTime(), format.delimiter(),
                                       format.raw);
}

std::optional<std::string> TraceFetch::descriptor() const {
    // A local copy keeps m_bytes as read. With descriptorOnly set, the arrays are neither checked
    // nor converted.
    std::vector<uint8_t> image = m_bytes;
    Waveform waveform = openWaveform(image, defaultTemplatePath(), true, false);
    if (!waveform.valid()) {
        return std::nullopt;
    }
    return descriptorText(waveform, 1);
}

}  // namespace corvix
