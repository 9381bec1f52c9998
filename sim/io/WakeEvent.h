// SPDX-License-Identifier: MIT
#pragma once

#include "io/UniqueFd.h"

namespace corvix::sim {

// A descriptor that becomes readable once signal() is called: a serving thread polls it next to
// its sockets so that stop() ends the thread without waiting for a time-out.
class WakeEvent {
public:
    WakeEvent();

    int fd() const { return fd_.get(); }
    void signal();
    // Makes the event unreadable again, so a stopped thread can be started anew.
    void clear();

private:
    UniqueFd fd_;
};

}  // namespace corvix::sim
