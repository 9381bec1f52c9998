// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <mutex>

namespace corvix::sim {

// Misbehaviour a port shows on request, so that a client's failure paths meet the real thing.
struct Faults {
    std::size_t closeAfterBytes = 0;    // network: close the connection after sending this many
                                        // bytes (0: never)
    int replyDelayMs = 0;               // every port: hold each reply back this long
    bool staleReplies = false;          // network: precede each numbered reply with a block
                                        // carrying an older sequence number
    int invalidHeaders = 0;             // network: the next this many replies start with an
                                        // invalid header
    bool serviceRequestBlocks = false;  // network: interleave service-request blocks with the
                                        // blocks of each reply
};

// The faults in force, shared by a server and its connections.
class FaultPlan {
public:
    explicit FaultPlan(const Faults& faults = {}) : faults_(faults) {}

    Faults current() const;
    void set(const Faults& faults);
    // True when the next reply is to carry an invalid header; counts it.
    bool takeInvalidHeader();

private:
    mutable std::mutex mutex_;
    Faults faults_;
};

}  // namespace corvix::sim
