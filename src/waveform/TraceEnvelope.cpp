// SPDX-License-Identifier: MIT
#include "waveform/TraceEnvelope.h"

#include <algorithm>

namespace corvix {

TraceEnvelope::TraceEnvelope(const WaveformSamples& samples, WaveformSamples::Span span,
                             size_t columns)
    : m_span{std::min(span.first, samples.count()), std::min(span.last, samples.count())},
      m_columns(columns) {
    for (size_t column = 0; column < columns && !m_span.empty(); ++column) {
        fill(samples, column);
    }
}

// Column c takes the points i with (i - first) × columns / n == c, that is from
// ceil(c × n / columns) on; whole numbers keep every point in exactly one column.
size_t TraceEnvelope::columnStart(size_t column) const {
    size_t n = m_span.size();
    size_t columns = m_columns.size();
    return m_span.first + (column * n + columns - 1) / columns;
}

void TraceEnvelope::fill(const WaveformSamples& samples, size_t column) {
    size_t begin = columnStart(column);
    size_t end = columnStart(column + 1);
    if (begin >= end) {
        return;
    }
    Column& out = m_columns[column];
    int low = samples.element(begin);
    int high = low;
    for (size_t i = begin + 1; i < end; ++i) {
        int element = samples.element(i);
        low = std::min(low, element);
        high = std::max(high, element);
    }
    // The counts are compared before scaling: a negative gain turns the lowest count into the
    // highest volts.
    double a = samples.scaled(low);
    double b = samples.scaled(high);
    out.count = end - begin;
    out.min = std::min(a, b);
    out.max = std::max(a, b);
    out.first = samples.value(begin);
    out.last = samples.value(end - 1);
}

}  // namespace corvix
