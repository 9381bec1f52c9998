// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

// The keywords each setting takes; a binary panel stores a setting as its index here.
inline constexpr std::array<std::string_view, 4> kTriggerModes = {"AUTO", "NORM", "SINGLE", "STOP"};
inline constexpr std::array<std::string_view, 7> kTriggerSources = {"C1", "C2",   "C3",  "C4",
                                                                    "EX", "EX10", "LINE"};
inline constexpr std::array<std::string_view, 4> kCouplings = {"A1M", "D1M", "D50", "GND"};
inline constexpr std::array<std::string_view, 4> kTriggerCouplings = {"AC", "DC", "HFREJ", "LFREJ"};
inline constexpr std::array<std::string_view, 2> kSlopes = {"POS", "NEG"};
inline constexpr std::array<std::string_view, 2> kOnOff = {"OFF", "ON"};

// Index of word in a keyword list, or -1.
template <std::size_t N>
int keywordIndex(const std::array<std::string_view, N>& words, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One input channel's front-panel settings.
struct ChannelSettings {
    double voltsPerDivision = 0.5;
    double offset = 0.0;
    double triggerLevel = 0.0;
    std::string coupling = "D1M";  // A1M, D1M, D50, GND
    int attenuation = 1;
    std::string bandwidthLimit = "OFF";
    std::string triggerSlope = "POS";
    std::string triggerCoupling = "DC";
    bool displayed = true;

    bool operator==(const ChannelSettings&) const = default;
};

// What a panel ("PNSU") holds: the timebase, the trigger and every channel's settings. The
// screen draws with them and the settings queries answer from them.
struct PanelSettings {
    double timePerDivision = 2e-4;
    double triggerDelay = 0.0;
    std::string triggerMode = "AUTO";  // AUTO, NORM, SINGLE, STOP
    std::string triggerSource = "C1";  // C1..C4, EX, EX10, LINE
    std::vector<ChannelSettings> channels;

    bool operator==(const PanelSettings&) const = default;

    // The power-on settings of an instrument with that many channels.
    static PanelSettings powerOn(int channelCount) {
        PanelSettings settings;
        settings.channels.resize(static_cast<std::size_t>(channelCount));
        return settings;
    }
};

}  // namespace corvix::sim
