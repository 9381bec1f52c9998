// SPDX-License-Identifier: MIT
#include "shell/BusyOperation.h"

#include "shell/AppContext.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

BusyOperation* BusyOperation::s_current = nullptr;

// Each operation pushes itself onto a stack linked through m_outer, and its destructor pops it.
// Operations must therefore end in the reverse order of their start, as objects on the stack do.
BusyOperation::BusyOperation() : m_outer(s_current) {
    s_current = this;
}

BusyOperation::~BusyOperation() {
    s_current = m_outer;
}

BusyOperation* BusyOperation::outermost() {
    BusyOperation* operation = s_current;
    // The walk follows m_outer to the operation that began first; that one owns the busy window
    // and the cancel flag.
    while (operation && operation->m_outer) {
        operation = operation->m_outer;
    }
    return operation;
}

bool BusyOperation::betweenSlices() {
    BusyOperation* operation = outermost();
    // Outside any operation, events are still pumped, and the answer is always "not cancelled".
    if (!operation) {
        ui().pumpEvents();
        return false;
    }
    return operation->pollCancel();
}

void BusyOperation::closeBusyWindow() {
    if (BusyOperation* operation = outermost()) {
        operation->m_busy.reset();
    }
}

bool BusyOperation::cancelled() {
    // A cancel recorded at any level of the stack counts for every operation nested inside it.
    for (BusyOperation* operation = s_current; operation; operation = operation->m_outer) {
        if (operation->m_cancelled) {
            return true;
        }
    }
    return false;
}

bool BusyOperation::busyWindowDue() const {
    // The busy window is due once 300 ms have passed since the operation began.
    return Clock::now() - m_start >= kShowAfter;
}

bool BusyOperation::pollCancel() {
    // A progress window of the operation's own takes the busy window's place; either pumps
    // the events itself, with input reaching only the window, so Cancel stays clickable.
    ProgressWindow* shown = ProgressWindow::topmost();
    // The busy window is made only when no progress window is shown and the delay has passed;
    // after that, the code reads Cancel from the window.
    if (!shown && busyWindowDue()) {
        m_busy =
            std::make_unique<ProgressWindow>(ui(), text(StringId::ProgressCaption),
                                             text(StringId::WaitingForInstrument), 0, 0, 1, true);
        shown = m_busy.get();
    }
    if (!shown) {
        ui().pumpEvents();
    } else if (shown->isCancelled()) {
        // m_cancelled is never reset, so once Cancel is clicked, every later poll in the operation
        // reports it.
        m_cancelled = true;
    }
    return m_cancelled;
}

}  // namespace corvix
