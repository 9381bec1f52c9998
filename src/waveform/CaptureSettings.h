// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// What a trace read asks the instrument for: its WFSU values (0: all, or the first) and the
// element size.
struct CaptureSettings {
    int sparsing = 0;
    int points = 0;
    int firstPoint = 0;
    int segment = 0;
    bool wordData = false;
};

}  // namespace corvix
