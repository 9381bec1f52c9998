// SPDX-License-Identifier: MIT
#include "waveform/AsciiFormat.h"

#include <array>

#include "shell/AppContext.h"
#include "shell/Profile.h"

namespace corvix {

namespace {

// A delimiter's index in kDelimiters is the number stored as "DelimiterEnum", matching kSpace,
// kComma and kTab.
struct DelimiterEntry {
    const char* name;
    char character;
};

constexpr std::array<DelimiterEntry, 3> kDelimiters = {{
    {"space", ' '},
    {"comma", ','},
    {"tab", '\t'},
}};

}  // namespace

char AsciiFormat::delimiter() const {
    // A stored choice outside 0 to 2, for example 7, falls back to a comma.
    if (delimiterChoice < 0 || delimiterChoice >= static_cast<int>(kDelimiters.size())) {
        return ',';
    }
    return kDelimiters[static_cast<size_t>(delimiterChoice)].character;
}

AsciiFormat AsciiFormat::load(const std::string& section) {
    AsciiFormat format;
    // Without stored values the format is amplitude only, space separated, with scaled values.
    format.fileFormat = profile().getInt(section, "FileFormat", kAmplitudeOnly);
    format.delimiterChoice = profile().getInt(section, "DelimiterEnum", kSpace);
    // The raw flag is stored as 0 or 1, and any nonzero number reads back as true.
    format.raw = profile().getInt(section, "RawADCValues", 0) != 0;
    return format;
}

void AsciiFormat::save(const std::string& section) const {
    profile().setInt(section, "FileFormat", fileFormat);
    profile().setInt(section, "DelimiterEnum", delimiterChoice);
    profile().setInt(section, "RawADCValues", raw ? 1 : 0);
}

// Matching is exact and case-sensitive; choice is left untouched when no name matches.
bool AsciiFormat::delimiterFromName(const std::string& name, int& choice) {
    for (size_t i = 0; i < kDelimiters.size(); ++i) {
        if (name == kDelimiters[i].name) {
            choice = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

}  // namespace corvix
