// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "waveform/WaveformSamples.h"

namespace corvix {

// A span of a trace reduced to pixel columns: the points [first, last) are shared out over the
// columns in order, point i going to column (i - first) × columns / (last - first), and each
// column keeps its lowest and highest volts and the volts of its first and last point. A plot
// draws one column per pixel, so a record of millions of points costs one pass over the visible
// points and a few thousand lines, and no spike narrower than a pixel goes missing.
class TraceEnvelope {
public:
    struct Column {
        size_t count = 0;  // points in the column; none when the span has fewer than columns
        double min = 0;
        double max = 0;
        double first = 0;
        double last = 0;
    };

    TraceEnvelope(const WaveformSamples& samples, WaveformSamples::Span span, size_t columns);

    const std::vector<Column>& columns() const { return m_columns; }
    WaveformSamples::Span span() const { return m_span; }
    // The first point of column c; columnStart(columns) is the span's end.
    size_t columnStart(size_t column) const;

private:
    void fill(const WaveformSamples& samples, size_t column);

    WaveformSamples::Span m_span;
    std::vector<Column> m_columns;
};

}  // namespace corvix
