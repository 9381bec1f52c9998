// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Modes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

class Instrument;

// One "WF?" or "INSPECT?" request: the trace, the part of its image, and the transfer set-up in
// force ("CFMT", "CORD", "WFSU").
struct WaveformRequest {
    std::string trace;  // "C1", "M2", "F3", "Z1", "TA"
    std::string part;   // "ALL", "DESC", "TEXT", "TIME", "DAT1", "DAT2"
    bool wordData = false;
    ByteOrder byteOrder = ByteOrder::High;
    long sparsing = 0;
    long points = 0;
    long firstPoint = 0;
    long segment = 0;
};

// Where the transfer commands take trace images from, memories included. The functions run
// under the engine's lock; render and inspect answer null when the trace holds no waveform (or
// the item is unknown).
struct WaveformSource {
    // The bytes of the requested part of the trace's image.
    std::function<std::optional<std::string>(const Instrument&, const WaveformRequest&)> render;
    // The value of one descriptor item as the instrument prints it.
    std::function<std::optional<std::string>(const Instrument&, const WaveformRequest&,
                                             std::string_view item)>
        inspect;
    // Whether an image sent with "WF ALL" may be stored in a memory; without it any image
    // that is not empty is taken.
    std::function<bool(std::string_view image)> accepts;
};

}  // namespace corvix::sim
