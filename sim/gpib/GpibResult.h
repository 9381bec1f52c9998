// SPDX-License-Identifier: MIT
#pragma once

namespace corvix::sim::gpib {

// What one driver call leaves in the status variables.
struct GpibResult {
    int status = 0;
    int error = 0;  // meaningful only with the error bit
    long count = 0;
};

}  // namespace corvix::sim::gpib
