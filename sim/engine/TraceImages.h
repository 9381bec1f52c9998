// SPDX-License-Identifier: MIT
#pragma once

#include "engine/WaveformDescriptor.h"
#include "engine/WaveformRecord.h"
#include "engine/WaveformSource.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

class Instrument;

// The waveforms the instrument holds, as images for "WF?" and values for "INSPECT?": the
// inputs C1.. acquire from their generators (every fourth input in sequence mode, four
// segments), the memories M1..M4 hold what "WF ALL" stored, the functions F1.. and TA..TD
// show an input inverted and the zooms Z1.. the middle half of an input.
class TraceImages {
public:
    // What the transfer commands take their images from.
    static WaveformSource source();

    // The trace as acquired, before a transfer's set-up picks from it; null when it holds no
    // waveform.
    static std::optional<WaveformRecord> acquire(const Instrument& instrument,
                                                 std::string_view trace);

    // The points a transfer with the set-up of request ("WFSU SP,NP,FP,SN") delivers: from
    // the first point on every sparsing-th point, at most the number of points (0: all) shared
    // by the segments, of one segment (1 to the count) or all (0). Null for a segment the
    // record does not have.
    static std::optional<WaveformRecord> select(const WaveformRecord& record,
                                                const WaveformRequest& request);

    // The requested part of the trace's image, in the request's format and byte order.
    static std::optional<std::string> render(const Instrument& instrument,
                                             const WaveformRequest& request);
    static std::optional<std::string> inspect(const Instrument& instrument,
                                              const WaveformRequest& request,
                                              std::string_view item);
};

}  // namespace corvix::sim
