// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// The terminal's settings, kept in the profile section "Terminal". They are read whenever
// they are needed, so a change made in one terminal window reaches all of them.
struct TerminalSettings {
    static constexpr const char* kSection = "Terminal";
    static constexpr int kMinRefreshRate = 1;
    static constexpr int kMaxRefreshRate = 100;
    // The font size box takes at most two digits.
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 99;
    static constexpr int kFontSizeChoices[] = {8, 10, 12};
    static constexpr int kDefaultPollIntervalMs = 100;

    enum DisplayFormat { kText = 0, kHex = 1 };

    bool autoUpdate = true;     // "AutoUpdate": the output pane polls the instrument
    int displayFormat = kText;  // "DisplayFormat"
    int fontSize = 10;          // "FontSize", points
    int refreshRate = 10;       // "RefreshRate", polls per second

    static TerminalSettings load();
    void save() const;

    // What the settings dialog checks before it closes: a value out of its range is shown to
    // the person with the range it must lie in, and the result is false.
    bool validate() const;

    bool hexDisplay() const { return displayFormat == kHex; }
    // 1000 / RefreshRate ms. A rate of 0 or less polls every 100 ms; a rate above the
    // dialog's range (written into the profile by hand) is taken as the highest rate.
    int pollIntervalMs() const;

    // The "Auto-refresh" command: switches polling on when it is off and off when it is on.
    static void toggleAutoUpdate();
};

}  // namespace corvix
