// SPDX-License-Identifier: MIT
#pragma once

#include "io/WakeEvent.h"

#include <functional>
#include <string_view>

namespace corvix::sim {

// Hands bytes to send one at a time, intervalMs apart, as a half-dead line or instrument
// does. False when send fails or stop is signalled before the last byte went.
bool trickle(std::string_view bytes, int intervalMs, const WakeEvent& stop,
             const std::function<bool(std::string_view)>& send);

}  // namespace corvix::sim
