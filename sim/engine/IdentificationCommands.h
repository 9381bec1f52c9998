// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// The queries by which a client learns what instrument it talks to; answers come from the
// preset.
class IdentificationCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
