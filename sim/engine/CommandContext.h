// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Command.h"
#include "engine/CommandTable.h"
#include "engine/ErrorCodes.h"
#include "engine/Instrument.h"
#include "engine/Modes.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

// What a command handler sees: the command, the instrument, and the ways to answer.
class CommandContext {
public:
    CommandContext(const Command& command, const CommandSpec& entry, Instrument& instrument,
                   Port port, std::vector<std::string>& replies);

    const Command& command() const { return command_; }
    Instrument& instrument() { return instrument_; }
    Port port() const { return port_; }
    // The arguments split at commas (Text::fields).
    std::vector<std::string> fields() const;

    // A reply unit shaped by the header mode: bare, or with the short or long header.
    void reply(std::string_view value);
    // A reply unit without header whatever the header mode.
    void replyBare(std::string_view value);
    // A definite-length block "#9<count><bytes>"; hexadecimal text on the RS232 port.
    void replyBlock(std::string_view bytes);

    void commandError(CommandError error);
    void executionError(ExecutionError error);

private:
    std::string header() const;
    void append(std::string_view unit);

    const Command& command_;
    const CommandSpec& entry_;
    Instrument& instrument_;
    Port port_;
    std::vector<std::string>& replies_;
};

}  // namespace corvix::sim
