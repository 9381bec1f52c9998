// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace corvix::sim {

// A reply waiting for its moment to leave: replies are held back when a delay is asked for,
// and a device clear drops what has not left yet.
struct PendingReply {
    std::string bytes;
    std::uint8_t sequence = 0;
    std::chrono::steady_clock::time_point due;
};

class ReplyQueue {
public:
    void push(std::string bytes, std::uint8_t sequence, int delayMs);
    // The oldest reply if its time has come.
    std::optional<PendingReply> takeDue();
    void clear() { replies_.clear(); }
    // How long a poll may sleep before the next reply is due, at most ceiling.
    int millisecondsUntilDue(int ceiling) const;

private:
    std::deque<PendingReply> replies_;
};

}  // namespace corvix::sim
