// SPDX-License-Identifier: MIT
#pragma once

#include "io/FaultPlan.h"

#include <cstdint>
#include <string>

namespace corvix::sim {

// How the network port listens and answers.
struct NetworkOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 1861;    // 0: any free port, see NetworkServer::port()
    bool numberedReplies = true;  // false: replies carry sequence number 0, as older firmware
    Faults faults;
};

}  // namespace corvix::sim
