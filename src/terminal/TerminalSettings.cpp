// SPDX-License-Identifier: MIT
#include "terminal/TerminalSettings.h"

#include <algorithm>

#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// A default-built TerminalSettings: its member initializers give the fallback for every key
// missing from the profile, so load() and the struct's defaults cannot disagree.
const TerminalSettings kDefaults;

// Both bounds are inclusive. On failure the person is shown the range, e.g. 1 and 100 for the
// refresh rate.
bool inRange(int value, int lower, int upper) {
    if (value >= lower && value <= upper) {
        return true;
    }
    ui().showMessage(formatText(text(StringId::ValueOutOfRange), lower, upper),
                     MessageIcon::Warning);
    return false;
}

}  // namespace

TerminalSettings TerminalSettings::load() {
    const Profile& settings = profile();
    TerminalSettings loaded;
    loaded.autoUpdate = settings.getBool(kSection, "AutoUpdate", kDefaults.autoUpdate);
    loaded.displayFormat = settings.getInt(kSection, "DisplayFormat", kDefaults.displayFormat);
    loaded.fontSize = settings.getInt(kSection, "FontSize", kDefaults.fontSize);
    loaded.refreshRate = settings.getInt(kSection, "RefreshRate", kDefaults.refreshRate);
    return loaded;
}

void TerminalSettings::save() const {
    Profile& settings = profile();
    settings.setBool(kSection, "AutoUpdate", autoUpdate);
    settings.setInt(kSection, "DisplayFormat", displayFormat);
    settings.setInt(kSection, "FontSize", fontSize);
    settings.setInt(kSection, "RefreshRate", refreshRate);
}

bool TerminalSettings::validate() const {
    // The && stops at the first failing check, so only one warning appears, in the order display
    // format, font size, refresh rate.
    return inRange(displayFormat, kText, kHex) && inRange(fontSize, kMinFontSize, kMaxFontSize) &&
           inRange(refreshRate, kMinRefreshRate, kMaxRefreshRate);
}

int TerminalSettings::pollIntervalMs() const {
    if (refreshRate <= 0) {
        return kDefaultPollIntervalMs;
    }
    // Integer division, for example: a rate of 10 gives 100 ms, 3 gives 333 ms, and 250 is clamped
    // to 100 and gives 10 ms.
    return 1000 / std::min(refreshRate, kMaxRefreshRate);
}

void TerminalSettings::toggleAutoUpdate() {
    // The current value is read from the profile rather than from any window's copy, and only
    // "AutoUpdate" is written back.
    TerminalSettings settings = load();
    profile().setBool(kSection, "AutoUpdate", !settings.autoUpdate);
}

}  // namespace corvix
