// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvix::sim {

enum class Waveshape { Sine, Square, Noise };

// The signal one input channel sees. Samples depend only on the settings, the seed and the
// sample index, so a run with the same seed reads the same traces in any order.
class WaveformGenerator {
public:
    WaveformGenerator(Waveshape shape, double frequency, double amplitude, std::uint64_t seed);

    Waveshape shape() const { return shape_; }
    double frequency() const { return frequency_; }
    double amplitude() const { return amplitude_; }

    // Volts of samples first .. first + count - 1, taken interval seconds apart.
    std::vector<double> sample(std::size_t first, std::size_t count, double interval) const;

private:
    double valueAt(std::size_t index, double interval) const;
    double noiseAt(std::size_t index) const;

    Waveshape shape_;
    double frequency_;
    double amplitude_;
    std::uint64_t seed_;
};

}  // namespace corvix::sim
