// SPDX-License-Identifier: MIT
#include "waveform/SpanMeasurements.h"

#include <algorithm>
#include <cmath>

namespace corvix {

// Computes level readings and a frequency over a span of sample indices. The constructor clamps
// the span's end to the sample count. For a non-empty span it runs measureLevels first, because
// measureFrequency relies on the mean and the peak to peak that measureLevels sets. An empty span
// leaves every reading at zero and gives no frequency.
SpanMeasurements::SpanMeasurements(const WaveformSamples& samples, WaveformSamples::Span span) {
    span.last = std::min(span.last, samples.count());
    if (span.empty()) {
        return;
    }
    measureLevels(samples, span);
    measureFrequency(samples, span);
}

void SpanMeasurements::measureLevels(const WaveformSamples& samples, WaveformSamples::Span span) {
    m_count = span.size();
    m_minimum = m_maximum = samples.value(span.first);
    double sum = 0;
    double squares = 0;
    for (size_t i = span.first; i < span.last; ++i) {
        double value = samples.value(i);
        m_minimum = std::min(m_minimum, value);
        m_maximum = std::max(m_maximum, value);
        sum += value;
        squares += value * value;
    }
    auto n = static_cast<double>(m_count);
    m_mean = sum / n;
    // For example, the samples 3 and -3 give a mean of 0 and an rms of 3.
    m_rms = std::sqrt(squares / n);
}

// A rising crossing is counted when the trace, having been below the band around the mean,
// reaches the mean; its time is interpolated between the two points either side of the mean.
void SpanMeasurements::measureFrequency(const WaveformSamples& samples,
                                        WaveformSamples::Span span) {
    double band = peakToPeak() * kHysteresis;
    // A flat trace has no band and gets no frequency; the negated test also rejects NaN.
    if (!(band > 0)) {
        return;
    }
    bool armed = false;
    size_t crossings = 0;
    double firstTime = 0;
    double lastTime = 0;
    for (size_t i = span.first; i < span.last; ++i) {
        double value = samples.value(i);
        if (value < m_mean - band) {
            armed = true;
        } else if (armed && value >= m_mean) {
            // armed is set only by an earlier sample of the span, so i - 1 always lies within it.
            double before = samples.value(i - 1);
            double fraction = value > before ? (m_mean - before) / (value - before) : 0;
            double time = samples.time(i - 1) + fraction * (samples.time(i) - samples.time(i - 1));
            firstTime = crossings == 0 ? time : firstTime;
            lastTime = time;
            ++crossings;
            armed = false;
        }
    }
    if (crossings >= 3 && lastTime > firstTime) {
        // For example, crossings at 0, 1 ms and 2 ms give 2 / 0.002 s = 1000 per second.
        m_frequency = static_cast<double>(crossings - 1) / (lastTime - firstTime);
    }
}

}  // namespace corvix
