// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace corvix {

// A non-zero value of one of the instrument's error registers, read back from its reply to
// "EXR?" or "CMR?", and what it means to the person who sent the command.
class InstrumentError {
public:
    enum class Register { Execution, Command };

    // The error a register's reply ("25", or "EXR 25" while the instrument writes headers)
    // reports; none() when the reply is 0 or not a number.
    static InstrumentError fromReply(Register which, std::string_view reply);

    InstrumentError() = default;
    InstrumentError(Register which, int code) : m_register(which), m_code(code) {}

    bool none() const { return m_code == 0; }
    int code() const { return m_code; }
    // "The instrument reported execution error 25: a value was out of range or not accepted."
    std::string text() const;

private:
    Register m_register = Register::Execution;
    int m_code = 0;
};

}  // namespace corvix
