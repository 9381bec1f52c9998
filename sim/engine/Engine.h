// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"
#include "engine/ErrorCodes.h"
#include "engine/Instrument.h"
#include "engine/Modes.h"
#include "engine/Preset.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

struct Command;

// The simulated instrument behind every port: its state, its command set and the log of the
// messages it received. All members may be called from any thread.
class Engine {
public:
    // The log keeps this many messages, each cut after kLogEntryBytes bytes.
    static constexpr std::size_t kLogEntries = 4096;
    static constexpr std::size_t kLogEntryBytes = 64 * 1024;

    explicit Engine(const Preset& preset, std::uint64_t seed = 1);

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one complete message and returns the reply with its terminator, or an empty text
    // when the message asked nothing.
    std::string execute(std::string_view message, Port port);

    // Adds or replaces a command; later command groups install themselves this way.
    void addCommand(CommandSpec entry);

    // Something below the command level went wrong (a message too long, garbage on a line).
    void recordCommandError(CommandError error);
    void deviceClear();
    // A bus trigger, the same as "*TRG".
    void trigger();
    void setRemote(bool remote);
    std::uint8_t serialPoll();
    bool serviceRequested() const;
    // True once per new service request, for the port that announces it.
    bool takeServiceRequest();
    void raiseInternalEvent(unsigned bits);
    Rs232Settings rs232() const;
    const Preset& preset() const { return preset_; }

    // The messages received, oldest first, as they arrived.
    std::vector<std::string> commandLog() const;
    void clearCommandLog();
    // Called with every message received (the "--log" output).
    void setMonitor(std::function<void(std::string_view)> monitor);

    // A copy of the instrument's state, for inspection.
    Instrument snapshot() const;

    // Runs f on the instrument under the engine's lock.
    template <typename F>
    decltype(auto) withInstrument(F&& f) {
        std::lock_guard lock(mutex_);
        return f(instrument_);
    }

private:
    void record(std::string_view message);
    void dispatch(const Command& command, Port port, std::vector<std::string>& replies);

    const Preset& preset_;
    mutable std::mutex mutex_;
    Instrument instrument_;
    CommandTable commands_;
    std::deque<std::string> log_;
    std::function<void(std::string_view)> monitor_;
};

}  // namespace corvix::sim
