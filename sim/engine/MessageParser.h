// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Command.h"
#include "engine/ErrorCodes.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

// A command of a message, or the reason it could not be read.
struct ParsedCommand {
    Command command;
    CommandError error = CommandError::None;
};

// Splits a program message into its commands: ';' separates them except inside quotes and
// inside "#<n><count>" blocks, whose bytes are taken as they are.
class MessageParser {
public:
    // hexBlocks: block payloads travel as hexadecimal text (the RS232 port) and are decoded.
    explicit MessageParser(bool hexBlocks) : hexBlocks_(hexBlocks) {}

    std::vector<ParsedCommand> parse(std::string_view message) const;

private:
    struct Unit {
        std::string text;
        ParsedCommand parsed;
        bool hasBlock = false;
    };

    Unit scanUnit(std::string_view message, std::size_t& pos) const;
    void readBlock(std::string_view message, std::size_t& pos, Unit& unit) const;
    static void parseHeader(std::string_view text, ParsedCommand& parsed);

    bool hexBlocks_;
};

}  // namespace corvix::sim
