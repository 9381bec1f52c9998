// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// The instrument's complete front-panel set-up as one block ("PNSU?"), and its restoration
// from such a block ("PNSU #9..."); a malformed panel is refused with an execution error and
// changes nothing.
class SetupCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
