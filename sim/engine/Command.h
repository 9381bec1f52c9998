// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace corvix::sim {

// One command of a message, as the parser understood it.
struct Command {
    std::string prefix;     // trace prefix in upper case ("C1" of "C1:VDIV"), empty when absent
    std::string header;     // mnemonic in upper case, without the '?'
    bool query = false;     // the header ended with '?'
    std::string arguments;  // the text after the header, blanks trimmed, block removed
    std::optional<std::string> block;  // payload of a definite-length block, decoded
};

}  // namespace corvix::sim
