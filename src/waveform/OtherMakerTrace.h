// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;

// Another maker's instrument ("TDS" models) delivers its traces as bare 16-bit signed
// little-endian samples that its own waveform preamble scales.
struct OtherMakerPreamble {
    float yOffset = 0;
    float yMultiplier = 0;
    float xIncrement = 0;
    int pointOffset = 0;

    // The reply to "WFMPRE:<trace>:YOFF?;YMULT?;XINCR?;PT_OFF?"; none unless all four parse.
    static std::optional<OtherMakerPreamble> parse(const std::string& reply);
    // Asks the instrument for trace's preamble.
    static std::optional<OtherMakerPreamble> query(DeviceLink& link, const std::string& trace);
};

// Writes the samples as text, one a line: with withTime "%14.12f" of the time, the
// delimiter and "%14.12f" of the value, otherwise the value alone. False, with a message,
// when the file cannot be written.
bool writeOtherMakerAscii(const std::vector<uint8_t>& samples, const OtherMakerPreamble& preamble,
                          const std::string& path, bool withTime, char delimiter);

}  // namespace corvix
