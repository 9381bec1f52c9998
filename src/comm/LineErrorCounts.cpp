// SPDX-License-Identifier: MIT
#include "comm/LineErrorCounts.h"

namespace corvix {

LineErrorCounts::Kind LineErrorCounts::since(const LineErrorCounts& earlier) const {
    // A change in the frame, overrun or buffer-overrun counts means lost bytes, and is checked
    // first, so it outranks parity or break.
    if (frame != earlier.frame || overrun != earlier.overrun ||
        bufferOverrun != earlier.bufferOverrun) {
        return kOverrun;
    }
    if (parity != earlier.parity || lineBreak != earlier.lineBreak) {
        return kOther;
    }
    return kNone;
}

}  // namespace corvix
