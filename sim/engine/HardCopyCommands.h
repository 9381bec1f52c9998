// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// Hard copy of the screen ("HCSU", "SCDP"), the screen saver ("SCSV", "SCRN"), the display
// ("DISP") and the newer generation's app.HardCopy properties of the automation bridge.
// Installs after the identification commands: it extends their "VBS" command.
class HardCopyCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
