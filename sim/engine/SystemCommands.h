// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

namespace corvix::sim {

// Status reporting, reply format, clock, front-panel and port set-up commands.
class SystemCommands {
public:
    static void install(CommandTable& table);
};

}  // namespace corvix::sim
