// SPDX-License-Identifier: MIT
#include "io/Trickle.h"

#include <poll.h>

namespace corvix::sim {

bool trickle(std::string_view bytes, int intervalMs, const WakeEvent& stop,
             const std::function<bool(std::string_view)>& send) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The first byte goes at once; each later byte first waits intervalMs.
        if (at > 0) {
            pollfd wake{stop.fd(), POLLIN, 0};
            // Nonzero means stop was signalled or poll failed, and either ends the trickle; 0
            // means the interval passed quietly.
            if (::poll(&wake, 1, intervalMs) != 0) {
                return false;
            }
        }
        if (!send(bytes.substr(at, 1))) {
            return false;
        }
    }
    return true;
}

}  // namespace corvix::sim
