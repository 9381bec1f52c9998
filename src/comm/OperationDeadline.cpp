// SPDX-License-Identifier: MIT
#include "comm/OperationDeadline.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace corvix {

namespace {

// Far enough to mean "no limit" without overflowing the clock.
constexpr double kLongestTimeoutSeconds = 1e6;

}  // namespace

// A timeout that is not finite, or is zero or below, sets the deadline to now, so millisecondsLeft
// reports 0 at once. Timeouts above 1e6 seconds are capped there.
void OperationDeadline::start(float timeoutSeconds) {
    double seconds = std::isfinite(timeoutSeconds) && timeoutSeconds > 0
                         ? std::min<double>(timeoutSeconds, kLongestTimeoutSeconds)
                         : 0.0;
    m_at = Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void OperationDeadline::credit(size_t bytes) {
    // Each arriving byte moves the deadline later. With the link's 954 ns allowance, 1,048,576
    // bytes add about one second.
    m_at += std::chrono::duration_cast<Clock::duration>(m_allowancePerByte *
                                                        static_cast<long long>(bytes));
}

int OperationDeadline::millisecondsLeft() const {
    // Rounds up, so 0.2 ms left reads as 1 rather than 0. A passed deadline clamps to 0.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(m_at - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

}  // namespace corvix
