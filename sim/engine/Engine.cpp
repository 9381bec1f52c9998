// SPDX-License-Identifier: MIT
#include "engine/Engine.h"

#include "engine/CommandContext.h"
#include "engine/HardCopyCommands.h"
#include "engine/IdentificationCommands.h"
#include "engine/MessageParser.h"
#include "engine/OtherMakerCommands.h"
#include "engine/ParameterCommands.h"
#include "engine/SettingsCommands.h"
#include "engine/SetupCommands.h"
#include "engine/StorageCommands.h"
#include "engine/SystemCommands.h"
#include "engine/Text.h"
#include "engine/TraceImages.h"
#include "engine/TransferCommands.h"

namespace corvix::sim {

// Order matters: a later install replaces commands of the same name, and HardCopyCommands wraps
// the "VBS" handler installed before it.
Engine::Engine(const Preset& preset, std::uint64_t seed)
    : preset_(preset), instrument_(preset, seed) {
    SystemCommands::install(commands_);
    IdentificationCommands::install(commands_);
    TransferCommands::install(commands_, TraceImages::source());
    SetupCommands::install(commands_);
    HardCopyCommands::install(commands_);
    ParameterCommands::install(commands_);
    StorageCommands::install(commands_);
    // Last: it answers only the settings queries no group above has taken.
    SettingsCommands::install(commands_);
    if (preset.has(kOtherMakerWaveforms)) {
        OtherMakerCommands::install(commands_);
    }
}

std::string Engine::execute(std::string_view message, Port port) {
    // One lock covers the whole message, so messages from different ports never interleave their
    // commands or replies.
    std::lock_guard lock(mutex_);
    // Blank messages are neither logged nor passed to the monitor.
    if (Text::trim(message).empty()) {
        return {};
    }
    // Logging comes before parsing, so malformed messages and those answered by the foreign preset
    // are recorded too.
    record(message);
    // A preset with foreign messages answers every message through answerForeign and never
    // consults the command table.
    if (!preset_.foreignMessages.empty()) {
        return IdentificationCommands::answerForeign(instrument_, message, port);
    }
    if (preset_.has(kOtherMakerWaveforms)) {
        // Only a reply returned here ends the message; otherwise the message is parsed normally.
        if (auto reply = OtherMakerCommands::answerPreamble(instrument_, message, port)) {
            return *reply;
        }
    }
    std::vector<std::string> replies;
    for (const ParsedCommand& parsed : MessageParser(port == Port::Serial).parse(message)) {
        // A parse error is recorded and the message's remaining commands still run.
        if (parsed.error != CommandError::None) {
            instrument_.recordCommandError(parsed.error);
            continue;
        }
        dispatch(parsed.command, port, replies);
    }
    // A message of settings only gets an empty text with no terminator.
    if (replies.empty()) {
        return {};
    }
    std::string reply;
    for (const std::string& unit : replies) {
        // Units are joined with ';': "A" and "B" give "A;B".
        reply += (reply.empty() ? "" : ";") + unit;
    }
    // The serial port ends with the configured output terminator, every other port with "\n".
    return reply + (port == Port::Serial ? instrument_.rs232.outputEnd : std::string("\n"));
}

void Engine::dispatch(const Command& command, Port port, std::vector<std::string>& replies) {
    const CommandSpec* entry = commands_.find(command.header);
    // A command the preset lacks features for is reported exactly like an unknown header.
    if (entry == nullptr || !preset_.has(entry->requiredFeatures)) {
        return instrument_.recordCommandError(CommandError::UnknownHeader);
    }
    // Query-only commands need '?' and set-only commands must lack it. "SCDP?" fails here with
    // IllegalHeader.
    const bool formAllowed =
        entry->form == CommandForm::Both || (entry->form == CommandForm::Query) == command.query;
    if (!formAllowed) {
        return instrument_.recordCommandError(CommandError::IllegalHeader);
    }
    CommandContext context(command, *entry, instrument_, port, replies);
    entry->handler(context);
}

void Engine::addCommand(CommandSpec entry) {
    std::lock_guard lock(mutex_);
    commands_.add(std::move(entry));
}

void Engine::recordCommandError(CommandError error) {
    std::lock_guard lock(mutex_);
    instrument_.recordCommandError(error);
}

void Engine::deviceClear() {
    std::lock_guard lock(mutex_);
    ++instrument_.deviceClears;
}

void Engine::trigger() {
    std::lock_guard lock(mutex_);
    instrument_.trigger();
}

void Engine::setRemote(bool remote) {
    std::lock_guard lock(mutex_);
    instrument_.remote = remote;
}

std::uint8_t Engine::serialPoll() {
    std::lock_guard lock(mutex_);
    return instrument_.serialPoll();
}

bool Engine::serviceRequested() const {
    std::lock_guard lock(mutex_);
    return instrument_.serviceRequested();
}

bool Engine::takeServiceRequest() {
    std::lock_guard lock(mutex_);
    return instrument_.takeServiceRequestEdge();
}

void Engine::raiseInternalEvent(unsigned bits) {
    std::lock_guard lock(mutex_);
    instrument_.raiseInternalEvent(bits);
}

Rs232Settings Engine::rs232() const {
    std::lock_guard lock(mutex_);
    return instrument_.rs232;
}

std::vector<std::string> Engine::commandLog() const {
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

void Engine::clearCommandLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void Engine::setMonitor(std::function<void(std::string_view)> monitor) {
    std::lock_guard lock(mutex_);
    monitor_ = std::move(monitor);
}

// The copy is made under the lock, so it is one consistent state.
Instrument Engine::snapshot() const {
    std::lock_guard lock(mutex_);
    return instrument_;
}

void Engine::record(std::string_view message) {
    if (monitor_) {
        // The monitor runs while the non-recursive mutex is held, so it must not call back into
        // the Engine.
        monitor_(message);
    }
    // The log keeps at most kLogEntries messages, dropping the oldest. Each stored message is cut
    // to kLogEntryBytes.
    if (log_.size() == kLogEntries) {
        log_.pop_front();
    }
    log_.emplace_back(message.substr(0, kLogEntryBytes));
}

}  // namespace corvix::sim
