// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>

#include "waveform/WaveformSamples.h"

namespace corvix {

// The readings of a span of one segment, in volts and seconds: what the plot shows for the part
// of the trace in view. An empty span reads nothing (count 0).
class SpanMeasurements {
public:
    // The band around the mean, as a fraction of peak to peak, that the trace must leave on
    // both sides between two crossings; noise riding on a slow edge then counts as one crossing.
    static constexpr double kHysteresis = 0.1;

    SpanMeasurements(const WaveformSamples& samples, WaveformSamples::Span span);

    size_t count() const { return m_count; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double peakToPeak() const { return m_maximum - m_minimum; }
    double mean() const { return m_mean; }
    double rms() const { return m_rms; }
    // From the rising crossings of the mean level; none with fewer than two whole periods.
    std::optional<double> frequency() const { return m_frequency; }

private:
    void measureLevels(const WaveformSamples& samples, WaveformSamples::Span span);
    void measureFrequency(const WaveformSamples& samples, WaveformSamples::Span span);

    size_t m_count = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_mean = 0;
    double m_rms = 0;
    std::optional<double> m_frequency;
};

}  // namespace corvix
