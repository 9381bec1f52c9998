// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

class DeviceLink;

// What the program knows about reaching the active instrument, learned from the results of
// the operations that ran on its link: connected, not answering, lost, reconnected, and why
// the last failure happened. Nothing here talks to the instrument; windows and corvix-cli
// show it.
class ConnectionState {
public:
    enum class State { Unknown, Connected, NotAnswering, Lost, Reconnected };
    enum class Outcome { Succeeded, TimedOut, ConnectionFailed };

    // The outcome of the operation that just ran on link: succeeded is what it returned.
    static Outcome outcomeOf(DeviceLink& link, bool succeeded);
    // Why operation failed on link, as the person is told.
    static std::string reasonOf(DeviceLink& link, const char* operation);

    // Records an outcome; reason is kept when it is a failure. True when the state changed.
    bool record(Outcome outcome, const std::string& reason = {});
    // Records the operation that just ran on link, with reasonOf as the reason.
    // Returns the outcome recorded.
    Outcome observe(DeviceLink& link, bool succeeded, const char* operation);
    void reset();

    State state() const { return m_state; }
    // Why the last failure happened; empty while none did.
    const std::string& reason() const { return m_reason; }
    static const char* name(State state);

private:
    State m_state = State::Unknown;
    std::string m_reason;
};

}  // namespace corvix
