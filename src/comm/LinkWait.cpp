// SPDX-License-Identifier: MIT
#include "comm/LinkWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "comm/OperationDeadline.h"
#include "shell/BusyOperation.h"

namespace corvix {

namespace {

int pollOnce(pollfd* watch, nfds_t count, int sliceMs) {
    for (;;) {
        int result = ::poll(watch, count, sliceMs);
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

// When the windows last got their turn. A wait that follows another one soon counts its
// first slice from there, so a run of short waits does not hold the windows up either.
std::chrono::steady_clock::time_point g_lastPump = std::chrono::steady_clock::now();

// What is left of the slice that began at the last pump, in milliseconds.
int sliceLeft() {
    auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - g_lastPump);
    return static_cast<int>(std::max<long long>((LinkWait::kSlice - since).count(), 0));
}

}  // namespace

WaitOutcome LinkWait::sliced(int timeoutMs, bool oneSliceAfterCancel,
                             const std::function<int(int)>& poll) {
    // A wait outside any larger operation is an operation of its own.
    BusyOperation operation;
    OperationDeadline deadline{std::chrono::nanoseconds::zero()};
    deadline.start(static_cast<float>(std::max(timeoutMs, 0)) / 1000.0f);
    // Once cancelled, what is already there is still taken, but nothing is waited for.
    bool stop = !oneSliceAfterCancel && BusyOperation::cancelled();
    for (;;) {
        int left = deadline.millisecondsLeft();
        int slice = stop ? 0 : std::min(left, sliceLeft());
        int result = poll(slice);
        if (result != 0) {
            return result > 0 ? WaitOutcome::Ready : WaitOutcome::Failed;
        }
        if (stop) {
            return WaitOutcome::Cancelled;
        }
        if (deadline.millisecondsLeft() <= 0) {
            return WaitOutcome::TimedOut;
        }
        stop = BusyOperation::betweenSlices();
        g_lastPump = std::chrono::steady_clock::now();
    }
}

WaitOutcome LinkWait::descriptor(int fd, short events, int timeoutMs, bool oneSliceAfterCancel) {
    return sliced(timeoutMs, oneSliceAfterCancel, [fd, events](int sliceMs) {
        pollfd watch{fd, events, 0};
        int result = pollOnce(&watch, 1, sliceMs);
        if (result > 0 && !(watch.revents & events)) {
            return -1;  // an error or hang-up on the descriptor
        }
        return result;
    });
}

WaitOutcome LinkWait::pause(std::chrono::milliseconds duration) {
    WaitOutcome outcome = sliced(static_cast<int>(duration.count()), false, [](int sliceMs) {
        return pollOnce(nullptr, 0, sliceMs) < 0 ? -1 : 0;
    });
    return outcome == WaitOutcome::TimedOut ? WaitOutcome::Ready : outcome;
}

}  // namespace corvix
