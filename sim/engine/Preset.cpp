// SPDX-License-Identifier: MIT
#include "engine/Preset.h"

namespace corvix::sim {

namespace {

// Feature set of the "classic" preset, reused by "nova", which adds kScripting to it; "57xx" keeps
// only kVendorCommands.
constexpr unsigned kClassicFeatures = kVendorCommands | kScreenSaver | kCompressedHardCopy;

// Builds the presets once, in the order Preset::all lists them. Designated initializers must
// follow the member order declared in Preset. Every string_view points at a string literal, so the
// text outlives the vector.
std::vector<Preset> makePresets() {
    // Only "nova" fills installedOptions and scriptProperties. The last two entries have no
    // identity strings, no features and no channels; they are recognised through foreignMessages
    // alone.
    return {
        {
            .name = "classic",
            .identity = "VIREON,KA354,KA35400217,9.2.0",
            .options = "VGAC,MC0,FD0,HD0,CPU",
            .extendedIdentity = "VIREON,KA354,KA35400217,9.2.0",
            .memoryInfo = "32,8,4",
            .installedOptions = {},
            .scriptProperties = {},
            .initialHeaderMode = HeaderMode::Short,
            .features = kClassicFeatures,
            .channelCount = 4,
            .foreignMessages = {},
        },
        {
            // The 57xx series prints uncompressed only and has no screen saver.
            .name = "57xx",
            .identity = "VIREON,5754,57540113,8.1.2",
            .options = "FD0,CPU",
            .extendedIdentity = "VIREON,5754,57540113,8.1.2",
            .memoryInfo = "16,2,4",
            .installedOptions = {},
            .scriptProperties = {},
            .initialHeaderMode = HeaderMode::Short,
            .features = kVendorCommands,
            .channelCount = 4,
            .foreignMessages = {},
        },
        {
            // The newer generation reports its options through "$$OP_PRESENT?", its trace
            // names and firmware through the automation bridge.
            .name = "nova",
            .identity = "VIREON,KE6100A,KE610A00321,6.2.0",
            .options = "0",
            .extendedIdentity = "VIREON,KE6100A,KE610A00321,6.2.0,NOVA,BUILD 40000",
            .memoryInfo = "512,64,4",
            .installedOptions = {"HW", "KF STD"},
            .scriptProperties =
                {
                    {"FirmwareVersion", "6.2.0wfwi3.4"},
                    {"ExecsNameCx", "C1,C2,C3,C4"},
                    {"ExecsNameFx", "F1,F2,F3,F4,F5,F6,F7,F8"},
                    {"ExecsNamePx", "P1,P2,P3,P4,P5,P6"},
                    {"ExecsNameMx", "M1,M2,M3,M4"},
                    {"ExecsNameQx", "Q1,Q2"},
                },
            .initialHeaderMode = HeaderMode::Short,
            .features = kClassicFeatures | kScripting,
            .channelCount = 4,
            .foreignMessages = {},
        },
        {
            // Another maker's instrument: the common '*' commands and its curves, bare replies.
            .name = "other",
            .identity = "KESTREL INSTRUMENTS,TDS-KX200,KX2000042,1.07",
            .options = "0",
            .extendedIdentity = "",
            .memoryInfo = "",
            .installedOptions = {},
            .scriptProperties = {},
            .initialHeaderMode = HeaderMode::Off,
            .features = kOtherMakerWaveforms,
            .channelCount = 4,
            .foreignMessages = {},
        },
        {
            // An older instrument of another maker that names itself to "ID?".
            .name = "legacy",
            .identity = "",
            .options = "",
            .extendedIdentity = "",
            .memoryInfo = "",
            .installedOptions = {},
            .scriptProperties = {},
            .initialHeaderMode = HeaderMode::Off,
            .features = 0,
            .channelCount = 0,
            .foreignMessages = {{"CLR", ""}, {"ID?", "HALDEN 4410   "}},
        },
        {
            // A switch matrix that answers only its status report ("SF11,QU").
            .name = "marc2022",
            .identity = "",
            .options = "",
            .extendedIdentity = "",
            .memoryInfo = "",
            .installedOptions = {},
            .scriptProperties = {},
            .initialHeaderMode = HeaderMode::Off,
            .features = 0,
            .channelCount = 0,
            .foreignMessages = {{"CLR", ""}, {"SF11,QU", "MA2022 REV 3.1"}},
        },
    };
}

}  // namespace

// A function-local static is built by makePresets on the first call only, and C++ runs that
// initialisation once even with concurrent callers. The references returned here and the pointers
// handed out by find therefore stay valid until the program ends.
const std::vector<Preset>& Preset::all() {
    static const std::vector<Preset> presets = makePresets();
    return presets;
}

// Linear scan with an exact, case-sensitive comparison. With duplicate names the first entry in
// makePresets order would win, so names must stay distinct.
const Preset* Preset::find(std::string_view name) {
    for (const Preset& preset : all()) {
        if (preset.name == name) {
            return &preset;
        }
    }
    // Null means no preset has that name; callers must check it before use.
    return nullptr;
}

}  // namespace corvix::sim
