// SPDX-License-Identifier: MIT
#include "engine/CommandContext.h"

#include "engine/HexText.h"
#include "engine/Text.h"

#include <cstdio>

namespace corvix::sim {

// Holds only references, so the command, entry, instrument and replies vector must outlive the
// context. The Engine builds one per dispatched command.
CommandContext::CommandContext(const Command& command, const CommandSpec& entry,
                               Instrument& instrument, Port port, std::vector<std::string>& replies)
    : command_(command), entry_(entry), instrument_(instrument), port_(port), replies_(replies) {}

std::vector<std::string> CommandContext::fields() const {
    return Text::fields(command_.arguments);
}

void CommandContext::reply(std::string_view value) {
    if (instrument_.headerMode == HeaderMode::Off) {
        append(value);
        return;
    }
    // For example, prefix "C1", short name "VDIV" and value "0.5" in short mode give "C1:VDIV
    // 0.5".
    append(header() + " " + std::string(value));
}

void CommandContext::replyBare(std::string_view value) {
    append(value);
}

void CommandContext::replyBlock(std::string_view bytes) {
    // On the serial port the count covers the hexadecimal text, not the raw bytes.
    const std::string payload = port_ == Port::Serial ? HexText::encode(bytes) : std::string(bytes);
    char count[16];
    // Nine zero-padded digits: a 1500-byte payload gives "#9000001500".
    std::snprintf(count, sizeof count, "#9%09zu", payload.size());
    // The block goes through reply(), so it carries the command header unless the header mode is
    // Off.
    reply(std::string(count) + payload);
}

void CommandContext::commandError(CommandError error) {
    instrument_.recordCommandError(error);
}

void CommandContext::executionError(ExecutionError error) {
    instrument_.recordExecutionError(error);
}

std::string CommandContext::header() const {
    const std::string& name =
        instrument_.headerMode == HeaderMode::Long ? entry_.longName : entry_.shortName;
    return command_.prefix.empty() ? name : command_.prefix + ":" + name;
}

void CommandContext::append(std::string_view unit) {
    // Each call adds one unit; Engine::execute joins the units with ';'.
    replies_.emplace_back(unit);
}

}  // namespace corvix::sim
