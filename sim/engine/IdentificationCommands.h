// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"
#include "engine/Instrument.h"
#include "engine/Modes.h"

#include <string>
#include <string_view>

namespace corvix::sim {

// The queries by which a client learns what instrument it talks to; answers come from the
// preset.
class IdentificationCommands {
public:
    static void install(CommandTable& table);
    // How an instrument of another command language (Preset::foreignMessages) answers a
    // whole message: the reply with its terminator, or nothing.
    static std::string answerForeign(Instrument& instrument, std::string_view message, Port port);
};

}  // namespace corvix::sim
