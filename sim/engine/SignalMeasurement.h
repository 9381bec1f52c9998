// SPDX-License-Identifier: MIT
#pragma once

#include "engine/WaveformGenerator.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace corvix::sim {

// The measurements the instrument makes on one input's signal. They run on the whole
// acquisition memory, which holds many periods of the signals the inputs see, rather than
// on the part of it a waveform transfer delivers.
class SignalMeasurement {
public:
    static constexpr std::size_t kPoints = 10000;
    static constexpr double kInterval = 1e-6;

    SignalMeasurement(std::vector<double> volts, double interval);
    static SignalMeasurement of(const WaveformGenerator& generator);

    double maximum() const { return maximum_; }
    double minimum() const { return minimum_; }
    double mean() const;
    double rms() const;
    // The levels the signal dwells at longest in its upper and its lower half.
    double top() const { return top_; }
    double base() const { return base_; }
    double amplitude() const { return top_ - base_; }
    // The voltage at percent of the way from base to top.
    double level(double percent) const { return base_ + amplitude() * percent / 100.0; }

    // Seconds from the start at which the signal crosses volts upwards (rising) or downwards,
    // each time after it was clearly on the other side.
    std::vector<double> crossings(double volts, bool rising) const;
    // The mean spacing of the rising crossings of the middle level; none for a signal with
    // fewer than two of them or with spacings too uneven to call it periodic.
    std::optional<double> period() const;
    // The mean time from a rising crossing of the middle level to the falling one after it.
    std::optional<double> width() const;
    // The mean time a rising (or falling) edge takes from fromPercent to toPercent.
    std::optional<double> edgeTime(double fromPercent, double toPercent, bool rising) const;

private:
    static double dwellLevel(const std::vector<double>& volts, double low, double high);

    std::vector<double> volts_;
    double interval_;
    double maximum_ = 0;
    double minimum_ = 0;
    double top_ = 0;
    double base_ = 0;
};

}  // namespace corvix::sim
