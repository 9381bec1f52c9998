// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace corvix {

// How a wait on the link ended.
enum class WaitOutcome { Ready, TimedOut, Cancelled, Failed };

// Every wait on a link (connect, reply, room to write, settle delays) waits in slices of at
// most kSlice and calls BusyOperation::betweenSlices() in between, so the program keeps
// painting and a Cancel ends the wait within a slice. There are no worker threads: the link
// runs on the user-interface thread, and this is what keeps that thread alive meanwhile.
class LinkWait {
public:
    static constexpr std::chrono::milliseconds kSlice{50};

    // Until fd reports one of events or timeoutMs has passed. After a cancel a wait ends at
    // once, except that oneSliceAfterCancel gives it a slice: a new connection then still
    // carries the commands that put the instrument's settings back.
    static WaitOutcome descriptor(int fd, short events, int timeoutMs,
                                  bool oneSliceAfterCancel = false);
    // The whole duration unless cancelled: Ready once it has passed.
    static WaitOutcome pause(std::chrono::milliseconds duration);

private:
    // poll(sliceMs) waits at most sliceMs: 1 when ready, 0 when not yet, -1 on failure.
    static WaitOutcome sliced(int timeoutMs, bool oneSliceAfterCancel,
                              const std::function<int(int sliceMs)>& poll);
};

}  // namespace corvix
