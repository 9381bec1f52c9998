// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// How a waveform becomes text: the choices the conversion and trace windows keep in their
// profile sections as "FileFormat", "DelimiterEnum" and "RawADCValues".
struct AsciiFormat {
    enum FileFormat : int { kAmplitudeOnly = 0, kTimeAndAmplitude = 1 };
    enum DelimiterChoice : int { kSpace = 0, kComma = 1, kTab = 2 };

    int fileFormat = kAmplitudeOnly;
    int delimiterChoice = kSpace;
    bool raw = false;

    bool withTime() const { return fileFormat == kTimeAndAmplitude; }
    // Space, comma or tab; any choice out of range is a comma.
    char delimiter() const;

    // The format stored under section of the profile, defaults where nothing is stored.
    static AsciiFormat load(const std::string& section);
    void save(const std::string& section) const;

    // "space", "comma" or "tab"; false for any other word.
    static bool delimiterFromName(const std::string& name, int& choice);
};

}  // namespace corvix
