// SPDX-License-Identifier: MIT
#include "io/ReplyQueue.h"

#include <algorithm>

namespace corvix::sim {

// The due time is fixed here from the delay in force at push, so a later change of faults leaves
// queued replies as they were.
void ReplyQueue::push(std::string bytes, std::uint8_t sequence, int delayMs) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    replies_.push_back({std::move(bytes), sequence, due});
}

// Only the front reply is checked, so replies leave in push order, and a later reply with a
// shorter delay waits behind an earlier one.
std::optional<PendingReply> ReplyQueue::takeDue() {
    if (replies_.empty() || replies_.front().due > std::chrono::steady_clock::now()) {
        return std::nullopt;
    }
    PendingReply reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

int ReplyQueue::millisecondsUntilDue(int ceiling) const {
    if (replies_.empty()) {
        return ceiling;
    }
    // Rounding up keeps a poll from waking just before the reply is due: 3.2 ms left gives 4; an
    // overdue reply clamps to 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        replies_.front().due - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, ceiling));
}

}  // namespace corvix::sim
