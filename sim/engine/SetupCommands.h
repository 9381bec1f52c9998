// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// The instrument's complete front-panel set-up as one binary block ("PNSU?"), and its
// restoration from such a block ("PNSU #9...").
class SetupCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
