// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>

namespace corvix {

// The one deadline of a link operation: the link's timeout counted from the operation's start,
// however its reads are split. Data that keeps arriving earns time of its own (allowance per
// byte), so a long transfer at the line's pace finishes while a reply that trickles in far
// below that pace still ends at the timeout.
class OperationDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit OperationDeadline(std::chrono::nanoseconds allowancePerByte)
        : m_allowancePerByte(allowancePerByte) {}

    void start(float timeoutSeconds);
    // Moves the deadline on by the allowance of bytes that arrived.
    void credit(size_t bytes);
    Clock::time_point at() const { return m_at; }
    // What is left of it, rounded up; 0 once it has passed.
    int millisecondsLeft() const;

private:
    std::chrono::nanoseconds m_allowancePerByte;
    Clock::time_point m_at = Clock::now();
};

}  // namespace corvix
