// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace corvix::sim {

// The largest message the instrument buffers. A length read from the wire above it is refused
// before anything is allocated for it.
inline constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;

}  // namespace corvix::sim
