// SPDX-License-Identifier: MIT
#include "io/FaultPlan.h"

namespace corvix::sim {

// Returns a copy taken under the lock, so callers never see a half-applied set.
Faults FaultPlan::current() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void FaultPlan::set(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

bool FaultPlan::takeInvalidHeader() {
    return takeOne(&Faults::invalidHeaders);
}

bool FaultPlan::takeCutReply() {
    return takeOne(&Faults::cutReplies);
}

// Under the lock, a positive counter is decremented and yields true. Zero or negative yields
// false, so invalidHeaders of 2 gives true, true, then false.
bool FaultPlan::takeOne(int Faults::*count) {
    std::lock_guard lock(mutex_);
    if (faults_.*count <= 0) {
        return false;
    }
    --(faults_.*count);
    return true;
}

}  // namespace corvix::sim
