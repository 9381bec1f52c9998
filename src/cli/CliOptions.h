// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comm/DeviceResource.h"

namespace corvix {

// corvix-cli's command line:
//   corvix-cli [--device RESOURCE] [--timeout SECONDS] [--yes] COMMAND [ARGS]
struct CliOptions {
    std::optional<DeviceResource> device;  // none: the profile's active device
    double timeout = 10.0;
    // Whether --timeout was given: identification then waits that long instead of its own
    // short wait, for an instrument known to be slow to answer.
    bool timeoutGiven = false;
    bool assumeYes = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> command;  // the command and its arguments
    std::string error;                 // a usage error; the exit status is 2 then

    static CliOptions parse(int argc, const char* const* argv);
    static const char* usage();
};

}  // namespace corvix
