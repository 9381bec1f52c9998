// SPDX-License-Identifier: MIT
#include "io/FaultPlan.h"

namespace corvix::sim {

Faults FaultPlan::current() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void FaultPlan::set(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

bool FaultPlan::takeInvalidHeader() {
    std::lock_guard lock(mutex_);
    if (faults_.invalidHeaders <= 0) {
        return false;
    }
    --faults_.invalidHeaders;
    return true;
}

}  // namespace corvix::sim
