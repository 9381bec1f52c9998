// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"
#include "engine/WaveformSource.h"

#include <vector>

namespace corvix::sim {

// Moving whole objects in and out of the instrument: waveforms ("CFMT", "WFSU", "WF?",
// "WF", "INSPECT?"), files on its media ("TRANSFER_FILE") and the firmware upload
// ("$$SY_FLASH", taken only with the trigger mode at STOP). Memories M1..M4, the panel settings
// and the media live in the Instrument; the other state (format, set-up) belongs to the
// installed commands.
class TransferCommands {
public:
    static void install(CommandTable& table, WaveformSource source = {});
    // The same commands with fresh state, for Engine::addCommand: a test puts its own
    // waveforms behind an engine that is already running.
    static std::vector<CommandSpec> commands(WaveformSource source);
};

}  // namespace corvix::sim
