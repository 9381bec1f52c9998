// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace corvix::sim {

// Misbehaviour a port shows on request, so that a client's failure paths meet the real thing.
struct Faults {
    std::size_t closeAfterBytes = 0;    // network: close the connection after sending this many
                                        // bytes (0: never)
    int replyDelayMs = 0;               // network and RS232: hold each reply back this long
    bool staleReplies = false;          // network: precede each numbered reply with a block
                                        // carrying an older sequence number
    int invalidHeaders = 0;             // network: the next this many replies start with an
                                        // invalid header
    bool serviceRequestBlocks = false;  // network: interleave service-request blocks with the
                                        // blocks of each reply
    int cutReplies = 0;                 // network: the next this many replies stop halfway
                                        // through their last block, which declares its whole
                                        // length; the connection stays open
    int trickleMs = 0;                  // network and RS232: replies go out one byte at a
                                        // time, this many milliseconds apart (0: at once)
};

}  // namespace corvix::sim
