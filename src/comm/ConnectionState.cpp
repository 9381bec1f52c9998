// SPDX-License-Identifier: MIT
#include "comm/ConnectionState.h"

#include "comm/DeviceLink.h"

namespace corvix {

namespace {

// Where each outcome leads from each state. A time-out after a lost connection does not prove
// the instrument is back; the first success after it does.
ConnectionState::State nextState(ConnectionState::State from, ConnectionState::Outcome outcome) {
    using State = ConnectionState::State;
    switch (outcome) {
        case ConnectionState::Outcome::Succeeded:
            if (from == State::Lost || from == State::Reconnected) {
                return State::Reconnected;
            }
            return State::Connected;
        case ConnectionState::Outcome::TimedOut:
            return from == State::Lost ? State::Lost : State::NotAnswering;
        case ConnectionState::Outcome::ConnectionFailed:
            break;
    }
    return State::Lost;
}

}  // namespace

ConnectionState::Outcome ConnectionState::outcomeOf(DeviceLink& link, bool succeeded) {
    if (succeeded) {
        return Outcome::Succeeded;
    }
    int status = 0, error = 0, count = 0;
    link.GetStatus(status, error, count);
    // Only a network link means a connection by this code: a GPIB driver reports its timed-out
    // transfers with the same number.
    bool connectionFailed = link.busKind == kBusNetwork && error == linkerror::kConnection;
    return connectionFailed ? Outcome::ConnectionFailed : Outcome::TimedOut;
}

bool ConnectionState::record(Outcome outcome, const std::string& reason) {
    State next = nextState(m_state, outcome);
    if (outcome != Outcome::Succeeded) {
        m_reason = reason;
    }
    bool changed = next != m_state;
    m_state = next;
    return changed;
}

// The link's own words say why; only without them does the status word have to.
std::string ConnectionState::reasonOf(DeviceLink& link, const char* operation) {
    return link.failureReason().empty() ? link.failureText(operation) : link.failureReason();
}

ConnectionState::Outcome ConnectionState::observe(DeviceLink& link, bool succeeded,
                                                  const char* operation) {
    Outcome outcome = outcomeOf(link, succeeded);
    record(outcome, succeeded ? std::string() : reasonOf(link, operation));
    return outcome;
}

void ConnectionState::reset() {
    m_state = State::Unknown;
    m_reason.clear();
}

const char* ConnectionState::name(State state) {
    switch (state) {
        case State::Connected:
            return "connected";
        case State::NotAnswering:
            return "not answering";
        case State::Lost:
            return "connection lost";
        case State::Reconnected:
            return "reconnected";
        case State::Unknown:
            break;
    }
    return "not checked yet";
}

}  // namespace corvix
