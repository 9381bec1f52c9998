// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace corvix {

// The status of a link's last operation, in the GPIB driver's terms so that every kind of
// link reports the same way.
struct LinkStatus {
    int status = 0;  // status word, bits below
    int error = 0;   // error code
    int count = 0;   // bytes moved
};

namespace status {
constexpr int kError = 0x8000;
constexpr int kTimeout = 0x4000;
constexpr int kEnd = 0x2000;
constexpr int kServiceRequestDetected = 0x1000;
constexpr int kRequestService = 0x0800;
constexpr int kComplete = 0x0100;
}  // namespace status

namespace linkerror {
constexpr int kBadAddress = 4;
constexpr int kConnection = 6;  // could not connect, or the connection was aborted
}  // namespace linkerror

// Reports a transfer's progress. (-1, total) announces the total of the coming transfer,
// (done, -1) reports the bytes done so far. A nonzero result asks the link to abort.
using ProgressCallback = std::function<int(int done, int total)>;

}  // namespace corvix
