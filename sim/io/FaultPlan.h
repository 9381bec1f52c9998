// SPDX-License-Identifier: MIT
#pragma once

#include "io/Faults.h"

#include <mutex>

namespace corvix::sim {

// The faults in force, shared by a server and its connections.
class FaultPlan {
public:
    explicit FaultPlan(const Faults& faults = {}) : faults_(faults) {}

    Faults current() const;
    void set(const Faults& faults);
    // True when the next reply is to carry an invalid header; counts it.
    bool takeInvalidHeader();
    // True when the next reply is to stop halfway through its last block; counts it.
    bool takeCutReply();

private:
    bool takeOne(int Faults::*count);

    mutable std::mutex mutex_;
    Faults faults_;
};

}  // namespace corvix::sim
