// SPDX-License-Identifier: MIT
#include "engine/SignalMeasurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace corvix::sim {

namespace {

// The histogram spans only half the signal's range at a time, so a 1 V swing gives bins of about
// 0.5/256 V, or roughly 2 mV.
constexpr std::size_t kHistogramBins = 256;
// A crossing counts once the signal was this share of its amplitude beyond the level, so
// that noise riding on an edge is not taken for many edges.
constexpr double kHysteresis = 0.02;
// Spacings that differ from their mean by more than this share make a signal aperiodic.
constexpr double kPeriodTolerance = 0.05;

std::optional<double> meanOf(const std::vector<double>& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The first value of later that comes after start, none when there is none.
std::optional<double> firstAfter(const std::vector<double>& later, double start) {
    auto found = std::upper_bound(later.begin(), later.end(), start);
    return found == later.end() ? std::nullopt : std::optional<double>(*found);
}

}  // namespace

// An empty record leaves every level at 0. Otherwise the midpoint of the extremes splits the
// record, and top and base are the dwell levels of the upper and lower halves. For a 0 V/1 V
// square wave with a short overshoot to 1.1 V, the maximum is 1.1 but the top stays near 1,
// because the overshoot fills few bins.
SignalMeasurement::SignalMeasurement(std::vector<double> volts, double interval)
    : volts_(std::move(volts)), interval_(interval) {
    if (volts_.empty()) {
        return;
    }
    const auto [low, high] = std::minmax_element(volts_.begin(), volts_.end());
    minimum_ = *low;
    maximum_ = *high;
    const double middle = (minimum_ + maximum_) / 2;
    top_ = dwellLevel(volts_, middle, maximum_);
    base_ = dwellLevel(volts_, minimum_, middle);
}

// This takes 10000 samples 1 µs apart from time 0, so the record covers 10 ms.
SignalMeasurement SignalMeasurement::of(const WaveformGenerator& generator) {
    return {generator.sample(0, kPoints, kInterval), kInterval};
}

double SignalMeasurement::mean() const {
    return meanOf(volts_).value_or(0.0);
}

double SignalMeasurement::rms() const {
    double sum = 0;
    for (double v : volts_) {
        sum += v * v;
    }
    // An empty record gives 0 rather than dividing by zero.
    return volts_.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(volts_.size()));
}

// The mean of the samples in the fullest of the histogram's bins between low and high.
double SignalMeasurement::dwellLevel(const std::vector<double>& volts, double low, double high) {
    // A flat range (high <= low) answers low directly. A sample equal to high would compute bin
    // 256, so std::min clamps it into the last bin. When bins tie, max_element picks the first, so
    // the lower level wins.
    if (high <= low) {
        return low;
    }
    const double width = (high - low) / kHistogramBins;
    std::array<std::size_t, kHistogramBins> counts{};
    std::array<double, kHistogramBins> sums{};
    for (double v : volts) {
        if (v < low || v > high) {
            continue;
        }
        const auto bin = std::min(static_cast<std::size_t>((v - low) / width), kHistogramBins - 1);
        ++counts[bin];
        sums[bin] += v;
    }
    const auto fullest =
        static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    return sums[fullest] / static_cast<double>(counts[fullest]);
}

// The 1e-12 floor keeps the hysteresis positive for a flat signal. A crossing arms once a sample
// is beyond the level by the hysteresis, and fires at the first later sample at or past the level.
// The time is found by linear interpolation: with a 1 µs interval, a level of 0.5, 0.2 at i = 4
// and 0.6 at i = 5, fraction = 0.3/0.4 = 0.75, giving 4.75 µs. Disarming after each crossing means
// ringing must swing clearly back before it counts again.
std::vector<double> SignalMeasurement::crossings(double volts, bool rising) const {
    const double hysteresis = kHysteresis * std::max(amplitude(), 1e-12);
    std::vector<double> times;
    bool armed = false;
    for (std::size_t i = 0; i < volts_.size(); ++i) {
        const double v = volts_[i];
        if (rising ? v < volts - hysteresis : v > volts + hysteresis) {
            armed = true;
        } else if (armed && i > 0 && (rising ? v >= volts : v <= volts)) {
            const double before = volts_[i - 1];
            const double fraction = v == before ? 0.0 : (volts - before) / (v - before);
            times.push_back((static_cast<double>(i - 1) + fraction) * interval_);
            armed = false;
        }
    }
    return times;
}

std::optional<double> SignalMeasurement::period() const {
    const std::vector<double> edges = crossings(level(50), true);
    if (edges.size() < 2) {
        return std::nullopt;
    }
    std::vector<double> spacings;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        spacings.push_back(edges[i] - edges[i - 1]);
    }
    const double average = *meanOf(spacings);
    for (double spacing : spacings) {
        // With 5% tolerance, spacings of 100, 101 and 99 µs give a period of 100 µs. A single
        // spacing of 110 µs around a 100 µs mean makes the signal aperiodic.
        if (std::abs(spacing - average) > kPeriodTolerance * average) {
            return std::nullopt;
        }
    }
    return average;
}

// Width is only given for a periodic signal. Each rising crossing is paired with the first falling
// crossing after it, so a rising edge near the record's end with no falling edge after it adds
// nothing.
std::optional<double> SignalMeasurement::width() const {
    if (!period()) {
        return std::nullopt;
    }
    const std::vector<double> falling = crossings(level(50), false);
    std::vector<double> widths;
    for (double start : crossings(level(50), true)) {
        if (auto end = firstAfter(falling, start)) {
            widths.push_back(*end - start);
        }
    }
    return meanOf(widths);
}

std::optional<double> SignalMeasurement::edgeTime(double fromPercent, double toPercent,
                                                  bool rising) const {
    if (!period()) {
        return std::nullopt;
    }
    // For a 10% to 90% rise time, starts are the rising crossings of the 10% level and ends those
    // of the 90% level.
    const std::vector<double> starts = crossings(level(fromPercent), rising);
    const std::vector<double> ends = crossings(level(toPercent), rising);
    std::vector<double> times;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        auto end = firstAfter(ends, starts[i]);
        // An end past the next edge's start belongs to that edge.
        if (end && (i + 1 == starts.size() || *end <= starts[i + 1])) {
            times.push_back(*end - starts[i]);
        }
    }
    return meanOf(times);
}

}  // namespace corvix::sim
