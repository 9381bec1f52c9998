// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Modes.h"

#include <string_view>
#include <vector>

namespace corvix::sim {

// Command groups an instrument may or may not understand.
enum Feature : unsigned {
    kVendorCommands = 1u << 0,       // the maker's own commands (CHDR, $$IDN?, ...)
    kScripting = 1u << 1,            // "VBS?" automation queries of the newer generation
    kScreenSaver = 1u << 2,          // "SCSV"
    kCompressedHardCopy = 1u << 3,   // hard copy device "BMPCOMP"
    kOtherMakerWaveforms = 1u << 4,  // another maker's curves and preamble (OtherMakerCommands)
};

// One answer of the automation bridge ("VBS? 'return = app.<name>'").
struct ScriptProperty {
    std::string_view name;
    std::string_view value;
};

// A whole message in another maker's command language and the answer to it; an empty answer
// means the message is understood and asks nothing.
struct ForeignMessage {
    std::string_view message;
    std::string_view reply;
};

// Everything that tells one simulated model from another. Presets differ only by these data.
struct Preset {
    std::string_view name;
    std::string_view identity;          // "*IDN?"
    std::string_view options;           // "*OPT?"
    std::string_view extendedIdentity;  // "$$IDN?"
    std::string_view memoryInfo;        // "$$SY_MEMORY_INFO?": processor, acquisition, channels
    std::vector<std::string_view> installedOptions;  // "$$OP_PRESENT? <name>" answers 1
    std::vector<ScriptProperty> scriptProperties;
    HeaderMode initialHeaderMode = HeaderMode::Short;
    unsigned features = 0;
    int channelCount = 4;
    // Set for an instrument that predates "*IDN?": it understands these messages and nothing
    // else.
    std::vector<ForeignMessage> foreignMessages;

    bool has(unsigned feature) const { return (features & feature) == feature; }

    // The preset of that name, or null.
    static const Preset* find(std::string_view name);
    static const std::vector<Preset>& all();
};

}  // namespace corvix::sim
