// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// The receive-error counters a serial port keeps since it was opened. A link compares two
// readings to learn what went wrong in between.
struct LineErrorCounts {
    enum Kind {
        kNone,
        kOverrun,  // bytes were lost: receive queue full, character overrun, or framing error
        kOther,    // parity error or a break on the line
    };

    // What happened between earlier and this reading; losing bytes outranks the rest.
    Kind since(const LineErrorCounts& earlier) const;

    int frame = 0;
    int overrun = 0;
    int parity = 0;
    int lineBreak = 0;
    int bufferOverrun = 0;
};

}  // namespace corvix
