// SPDX-License-Identifier: MIT
#pragma once

#include "net/NetworkOptions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvix::sim {

// What corvix-sim was asked to do.
struct SimulatorOptions {
    NetworkOptions network;
    std::string preset = "classic";
    std::uint64_t seed = 1;
    bool serial = false;
    bool log = false;
    bool compressedHardCopy = true;   // "--no-bmpcomp" turns it off
    std::size_t screenDumpBytes = 0;  // "--screen-bytes": the size of every print
    // Media by command word or drive letter, each option repeatable.
    std::vector<std::string> writeProtected;  // "--write-protect"
    std::vector<std::string> absentMedia;     // "--no-medium"
    std::vector<std::string> damagedMedia;    // "--damaged"
    bool hostileNames = false;                // "--hostile-names"
    bool help = false;
};

// Reads the command line of corvix-sim.
class CommandLine {
public:
    // The options, or nullopt with error describing the first problem.
    static std::optional<SimulatorOptions> parse(const std::vector<std::string>& arguments,
                                                 std::string& error);
    static const char* usage();
};

}  // namespace corvix::sim
