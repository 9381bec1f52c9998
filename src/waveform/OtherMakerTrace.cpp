// SPDX-License-Identifier: MIT
#include "waveform/OtherMakerTrace.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "comm/CommandFormat.h"
#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/ClassicNumbers.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/TextFileWriter.h"

namespace corvix {

namespace {

// Asks the instrument for four preamble values, parses them, and turns raw two-byte samples into
// text lines scaled by them. query sends one combined WFMPRE query, reads the reply into a
// zero-filled buffer and hands it to parse. parse accepts the reply only when all four numbers
// convert and the three floats are finite. writeOtherMakerAscii then scales each sample with that
// preamble, and kLineRoom bounds every printed line, since any finite float can reach the
// "%14.12f" conversion.
constexpr int kPreambleCapacity = 1024;
// "%14.12f" of a float at its largest: a sign, 39 digits before the point, the point and 12
// decimals. The preamble comes from the instrument, so any float can scale the samples.
constexpr size_t kFloatFixedRoom = 1 + (FLT_MAX_10_EXP + 1) + 1 + 12;
// Time, delimiter, value and CR LF.
constexpr size_t kLineRoom = 2 * kFloatFixedRoom + 1 + 2;

}  // namespace

std::optional<OtherMakerPreamble> OtherMakerPreamble::parse(const std::string& reply) {
    OtherMakerPreamble preamble;
    ClassicNumbers classic;
    // The three floats and the point offset must come in this order, separated by ';', as the
    // query asks for them; an infinite or NaN factor would turn every sample into a non-number.
    if (std::sscanf(reply.c_str(), "%e;%e;%e;%d", &preamble.yOffset, &preamble.yMultiplier,
                    &preamble.xIncrement, &preamble.pointOffset) != 4 ||
        !std::isfinite(preamble.yOffset) || !std::isfinite(preamble.yMultiplier) ||
        !std::isfinite(preamble.xIncrement)) {
        return std::nullopt;
    }
    return preamble;
}

std::optional<OtherMakerPreamble> OtherMakerPreamble::query(DeviceLink& link,
                                                            const std::string& trace) {
    if (!link.WriteString(formatCommand("WFMPRE:%s:YOFF?;YMULT?;XINCR?;PT_OFF?", trace.c_str()))) {
        return std::nullopt;
    }
    // One character more than the read limit, all zero, so the reply handed to parse still ends in
    // a NUL when it fills the whole limit.
    std::vector<char> reply(kPreambleCapacity + 1, '\0');
    if (!link.ReadString(reply.data(), kPreambleCapacity)) {
        return std::nullopt;
    }
    return parse(reply.data());
}

bool writeOtherMakerAscii(const std::vector<uint8_t>& samples, const OtherMakerPreamble& preamble,
                          const std::string& path, bool withTime, char delimiter) {
    TextFileWriter file(path);
    if (!file.isOpen()) {
        ui().showMessage(text(StringId::CannotCreateAsciiFile), MessageIcon::Warning);
        return false;
    }
    // An odd trailing byte makes no sample and is dropped.
    size_t count = samples.size() / 2;
    bool inRange = true;
    ClassicNumbers classic;
    for (size_t i = 0; i < count; ++i) {
        // The low byte comes first, and the int16_t cast makes the top bit the sign, so the bytes
        // 0x00, 0xFF give -256.
        auto sample = static_cast<int16_t>(samples[2 * i] | samples[2 * i + 1] << 8);
        float value = preamble.yMultiplier * (static_cast<float>(sample) - preamble.yOffset);
        // The index is made signed so that points before the offset get negative times: i 0,
        // offset 500 and increment 1e-6 give -5e-4.
        float time = static_cast<float>(static_cast<long long>(i) - preamble.pointOffset) *
                     preamble.xIncrement;
        // A preamble near the float's limits scales a sample past them: "inf" is no voltage.
        inRange = std::isfinite(value) && (!withTime || std::isfinite(time));
        if (!inRange) {
            break;
        }
        if (withTime) {
            file.print(kLineRoom, "%14.12f%c%14.12f\r\n", static_cast<double>(time), delimiter,
                       static_cast<double>(value));
        } else {
            file.print(kLineRoom, "%14.12f\r\n", static_cast<double>(value));
        }
    }
    // Success needs every sample to be finite and the close to succeed; the message below tells
    // the two failures apart.
    if (inRange && file.close()) {
        return true;
    }
    ui().showMessage(inRange ? formatText(text(StringId::ErrorWritingAsciiFile), path.c_str())
                             : text(StringId::PreambleOutOfRange),
                     MessageIcon::Warning);
    return false;
}

}  // namespace corvix
