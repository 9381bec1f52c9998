// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"
#include "engine/Instrument.h"
#include "engine/Modes.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

// Another maker's instrument (Feature kOtherMakerWaveforms) that a client reads with the
// maker's transfer commands: it takes "CHDR", "CORD", "CFMT" and "WFSU" without changing how
// it answers, delivers the curve of CH1.. to "CH<n>:WF?" as 16-bit little-endian words, and
// scales it through its own waveform preamble ("WFMPRE:CH<n>:YOFF?;YMULT?;XINCR?;PT_OFF?").
class OtherMakerCommands {
public:
    // Replaces the maker's entries of these names; only engines of such a preset call it.
    static void install(CommandTable& table);
    // The preamble query is written in the maker's own header syntax, with a path of several
    // levels that the command parser does not take: it is answered as a whole message, with
    // its terminator. Nothing when the message is not a preamble query.
    static std::optional<std::string> answerPreamble(Instrument& instrument,
                                                     std::string_view message, Port port);
};

}  // namespace corvix::sim
