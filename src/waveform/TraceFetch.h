// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/Strings.h"
#include "waveform/CaptureSettings.h"
#include "waveform/OtherMakerTrace.h"
#include "waveform/Waveform.h"

namespace corvix {

class DeviceRegistry;
struct AsciiFormat;

// Fetching one trace of the active instrument, the same for the trace list and corvix-cli:
// the trace is read once, with the progress window, and then kept as a trace file, written
// as text in its maker's format, or rendered as its descriptor. A file appears under its name
// only when all of it is written, so a failure never leaves a partial file that looks whole.
// Every failure is shown through the user interface with its reason.
class TraceFetch {
public:
    static constexpr const char* kWholeTrace = "ALL";
    static constexpr const char* kDescriptorOnly = "DESC";
    static constexpr const char* kTraceExtension = "trc";

    TraceFetch(DeviceRegistry& devices, std::string name);
    ~TraceFetch();

    // Reads block of the trace from the active device when it answers. False after a
    // message.
    bool read(const CaptureSettings& settings, const char* block = kWholeTrace);
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    const std::string& name() const { return m_name; }

    // The trace file: "#9", the nine-digit count and the bytes as read.
    bool saveTraceFile(const std::string& path) const;

    // What text needs before a file is chosen: the read image opened as a waveform, or the
    // other maker's preamble asked of the instrument. False after a message.
    bool prepareText();
    // The samples as text, one point a line; prepares first when that was not done. The
    // other maker's samples are scaled by its preamble, so the raw choice does not apply.
    bool saveText(const std::string& path, const AsciiFormat& format);

    // The descriptor of a kDescriptorOnly read as the properties window shows it; none after
    // a message when the reply is no descriptor.
    std::optional<std::string> descriptor() const;

    // Whether the active instrument is of the other maker, whose traces are bare samples.
    bool isOtherMaker() const;

private:
    std::string failureText(StringId id) const;

    DeviceRegistry& m_devices;
    std::string m_name;
    std::vector<uint8_t> m_bytes;
    // The image a waveform is opened on: decoded and byte-swapped in place, so apart from the
    // bytes as read.
    std::vector<uint8_t> m_image;
    std::unique_ptr<Waveform> m_waveform;
    std::optional<OtherMakerPreamble> m_preamble;
};

}  // namespace corvix
