// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// Process-wide flags that keep the display's auto-refresh out of the way of other work on
// the link: a capture or transfer in progress, the refresh itself, a window being opened.
struct AppFlags {
    bool captureInProgress = false;
    bool autoRefreshRunning = false;
    bool windowOpening = false;
};

AppFlags& appFlags();

}  // namespace corvix
