// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

class CParameterList;
class CParameterResults;
class DeviceLink;

// Asks the instrument for a parameter's value now: the definition goes into the instrument's
// first custom parameter, whose value and state are read back in the same message.
class ParameterEvaluation {
public:
    // The longest reply read.
    static constexpr int kReplyCapacity = 160;

    // "PACU 1,NAME", the sources the definition takes (the first, then the second), a comma
    // and the value of each argument the definition names, then ";PAVA? CUST1".
    static std::string command(const CParameterList& definition, const CParameterResults& result);

    // Takes the reply's second comma-separated field as value and its third as state; a field
    // the reply lacks leaves its text as it was. One trailing line feed is dropped first.
    static void applyReply(std::string reply, std::string& value, std::string& state);

    // Sends command and reads its reply into value and state. False, after telling the
    // person why, when the link failed.
    static bool evaluate(DeviceLink& link, const std::string& command, std::string& value,
                         std::string& state);
};

}  // namespace corvix
