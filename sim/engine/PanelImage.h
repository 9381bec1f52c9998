// SPDX-License-Identifier: MIT
#pragma once

#include "engine/PanelSettings.h"
#include "engine/Preset.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

// The two forms a panel takes on the wire. The classic instruments save a binary set-up as
// upper-case hexadecimal text: it starts AA AA 55 55 and carries the software version in bytes
// 16 (high) and 17 (low). The newer generation saves a script that sets each setting by name,
// headed by a comment line naming the product and followed by the checksum text "ffffffff".
// Reading either back refuses anything malformed, so a damaged panel never changes the
// instrument.
class PanelImage {
public:
    static constexpr std::size_t kClassicBytes = 512;

    static std::string write(const PanelSettings& settings, const Preset& preset);
    static std::optional<PanelSettings> read(std::string_view panel, const Preset& preset);

    static std::string writeClassic(const PanelSettings& settings, const Preset& preset);
    static std::optional<PanelSettings> readClassic(std::string_view hex, const Preset& preset);
    static std::string writeScript(const PanelSettings& settings, const Preset& preset);
    static std::optional<PanelSettings> readScript(std::string_view script, const Preset& preset);

    // The software version as the classic panel carries it: 9.2.0 is 920.
    static int softwareVersion(const Preset& preset);
    static std::string modelName(const Preset& preset);
};

}  // namespace corvix::sim
