// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

class Instrument;

// The instrument's custom measurement parameters: "PACU n,NAME,SOURCE[,SOURCE2][,ARG...]"
// defines CUSTn, "PAVA? CUSTn" answers "CUSTn,VALUE,STATE" with the state "OK", or "NP" when
// the signal has no period or edge to measure ("UNDEF" stands for the value then). An
// unknown parameter, a source that is not an input or an argument out of range is an
// execution error, and the custom parameter is left undefined ("UN") rather than answering
// for a definition that was not the one asked for.
class ParameterCommands {
public:
    static constexpr int kCustomSlots = 5;

    static void install(CommandTable& table);

    // The value and state of parameter name measured on the sources with arguments (empty
    // ones take their defaults); none when the instrument knows no such parameter.
    struct Result {
        std::optional<double> value;
        std::string state;
    };
    static std::optional<Result> measure(const Instrument& instrument, std::string_view name,
                                         const std::vector<std::string>& sources,
                                         const std::vector<std::string>& arguments);
};

}  // namespace corvix::sim
