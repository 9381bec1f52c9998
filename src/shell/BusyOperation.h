// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>

namespace corvix {

class ProgressWindow;

// One operation on the link as the person sees it, from its start to its end. Every wait on
// the link inside it calls betweenSlices() so the windows keep painting; once the operation
// has run for kShowAfter without a progress window of its own, a busy window with Cancel
// appears. A Cancel clicked in either window holds for the rest of the operation, so each
// later wait ends at once and the operation runs through its restoring steps quickly.
// Operations nest; the outermost owns the busy window and the cancel.
class BusyOperation {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kShowAfter{300};

    BusyOperation();
    ~BusyOperation();
    BusyOperation(const BusyOperation&) = delete;
    BusyOperation& operator=(const BusyOperation&) = delete;

    // Keeps the program painted and reports whether the person cancelled the operation.
    static bool betweenSlices();
    static bool cancelled();
    // The operation opens a progress window of its own: the busy one gives way to it.
    static void closeBusyWindow();
    // Whether any operation on the link is under way; timers that would start another one
    // wait for its end.
    static bool running() { return s_current != nullptr; }

private:
    static BusyOperation* outermost();
    bool pollCancel();
    bool busyWindowDue() const;

    static BusyOperation* s_current;

    BusyOperation* m_outer;
    Clock::time_point m_start = Clock::now();
    std::unique_ptr<ProgressWindow> m_busy;
    bool m_cancelled = false;
};

}  // namespace corvix
