// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// The settings a person reads and changes on the instrument: the timebase ("TDIV", "TRDL"),
// the trigger ("TRMD", "TRSE", "<source>:TRCP/TRLV/TRSL"), each channel ("C<n>:VDIV", "OFST",
// "CPL", "ATTN", "BWL") and the display, cursor, parameter and trace-function settings that
// only answer their power-on values. The panel settings are those of Instrument::settings, so
// a panel sent back shows in these answers. A command another group already answers is left
// to that group.
class SettingsCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
