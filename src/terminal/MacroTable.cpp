// SPDX-License-Identifier: MIT
#include "terminal/MacroTable.h"

#include <algorithm>

#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

struct MacroKeys {
    std::string command;
    std::string name;
    std::string repeat;
};

// keysOf(3) gives "Macro3", "Macro3Name" and "Macro3Repeat"; the name and repeat keys extend the
// command key.
MacroKeys keysOf(int n) {
    std::string command = formatText("Macro%d", n);
    return {command, command + "Name", command + "Repeat"};
}

bool validNumber(int n) {
    return n >= 1 && n <= MacroTable::kCount;
}

}  // namespace

// Macro n goes to index n-1, so macros[0] holds Macro1.
MacroTable MacroTable::load() {
    MacroTable table;
    for (int n = 1; n <= kCount; ++n) {
        table.macros[static_cast<size_t>(n - 1)] = read(n);
    }
    return table;
}

bool MacroTable::save() const {
    // All rows are checked before the first write, so a bad count leaves the profile as it was.
    // The message names the allowed range, not the row.
    if (invalidRow() >= 0) {
        ui().showMessage(formatText(text(StringId::ValueOutOfRange), kMinRepeat, kMaxRepeat),
                         MessageIcon::Warning);
        return false;
    }
    Profile& settings = profile();
    for (int n = 1; n <= kCount; ++n) {
        const Macro& macro = macros[static_cast<size_t>(n - 1)];
        MacroKeys keys = keysOf(n);
        settings.setString(kSection, keys.command, macro.command);
        settings.setString(kSection, keys.name, macro.name);
        settings.setInt(kSection, keys.repeat, macro.repeat);
    }
    return true;
}

int MacroTable::invalidRow() const {
    for (size_t i = 0; i < macros.size(); ++i) {
        if (macros[i].repeat < kMinRepeat || macros[i].repeat > kMaxRepeat) {
            // Zero-based: a bad count in Macro3 gives 2.
            return static_cast<int>(i);
        }
    }
    return -1;
}

Macro MacroTable::read(int n) {
    // Keeps key names in range: read(0) or read(9) yields an empty macro with repeat 1.
    if (!validNumber(n)) {
        return {};
    }
    const Profile& settings = profile();
    MacroKeys keys = keysOf(n);
    Macro macro;
    macro.command = settings.getString(kSection, keys.command, "");
    macro.name = settings.getString(kSection, keys.name, "");
    // An absent repeat key reads as 1, so a macro stored with only a command runs once.
    macro.repeat = settings.getInt(kSection, keys.repeat, 1);
    return macro;
}

// A stored -5 gives 0 runs and 20000 gives 10000.
int MacroTable::runCount(const Macro& macro) {
    // A stored 0 runs nothing, as it says; a count above the editor's limit can only come from
    // a damaged profile and would hold the program for hours, so it runs the limit.
    return std::clamp(macro.repeat, 0, kMaxRepeat);
}

}  // namespace corvix
