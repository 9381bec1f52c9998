// SPDX-License-Identifier: MIT
#include "engine/WaveformGenerator.h"

#include <cmath>
#include <numbers>

namespace corvix::sim {

namespace {

// A stateless mixer (splitmix64 finaliser): the noise sample at an index is a pure function of
// seed and index.
std::uint64_t mix(std::uint64_t value) {
    // The result depends only on the argument, so noiseAt needs no stored state between calls.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

WaveformGenerator::WaveformGenerator(Waveshape shape, double frequency, double amplitude,
                                     std::uint64_t seed)
    : shape_(shape), frequency_(frequency), amplitude_(amplitude), seed_(seed) {}

// Each value comes from valueAt alone, so a window such as first 100, count 10 matches points
// 100..109 of a longer run from 0; reserve sizes the vector once.
std::vector<double> WaveformGenerator::sample(std::size_t first, std::size_t count,
                                              double interval) const {
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(valueAt(first + i, interval));
    }
    return values;
}

double WaveformGenerator::valueAt(std::size_t index, double interval) const {
    // The fraction of a cycle reached at this index; for example 1000 Hz, 1e-6 s and index 250
    // give 0.25, a sine peak of +amplitude.
    const double phase = std::fmod(frequency_ * interval * static_cast<double>(index), 1.0);
    switch (shape_) {
        case Waveshape::Sine:
            return amplitude_ * std::sin(2.0 * std::numbers::pi * phase);
        case Waveshape::Square:
            // High for the first half of each cycle: phase 0.25 gives +amplitude, 0.75 gives
            // -amplitude.
            return phase < 0.5 ? amplitude_ : -amplitude_;
        case Waveshape::Noise:
            // Noise ignores frequency and interval and depends on seed and index only.
            return amplitude_ * noiseAt(index);
    }
    // Reached only for a shape value outside the three enumerators.
    return 0.0;
}

double WaveformGenerator::noiseAt(std::size_t index) const {
    // The index is mixed alone first, then combined with the seed and mixed again.
    const std::uint64_t bits = mix(seed_ ^ mix(index));
    // 53 random bits give a uniform value in [0, 1), stretched to [-1, 1).
    const double unit = static_cast<double>(bits >> 11) * 0x1.0p-53;
    // A unit value of 0 maps to -1 and 0.5 maps to 0.
    return 2.0 * unit - 1.0;
}

}  // namespace corvix::sim
