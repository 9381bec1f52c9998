// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "TestImages.h"
#include "waveform/SpanMeasurements.h"
#include "waveform/Waveform.h"

namespace corvix {
namespace {

constexpr int kAmplitude = 25600;  // counts: 2 V at 1/12800 V a count
constexpr double kGain = 1.0 / 12800;
constexpr double kOffset = 0.25;  // volts subtracted: the mean sits at -0.25 V
constexpr double kInterval = 1e-6;
constexpr int kPeriod = 200;  // points: 5 kHz

using Shape = std::function<double(double phase)>;  // phase in periods, value from -1 to 1

double sine(double phase) {
    return std::sin(2 * std::numbers::pi * phase);
}

// Rising through the mean a quarter period in, so that two and a half periods hold three rising
// crossings.
double troughFirst(double phase) {
    return -std::cos(2 * std::numbers::pi * phase);
}

// High for the first half of each period and low for the second, so it falls at each half period
// and rises at each whole one.
double square(double phase) {
    return phase - std::floor(phase) < 0.5 ? 1 : -1;
}

// Stays at the mean, with no crossings and no spread.
double flat(double) {
    return 0;
}

// Builds a word-data image of the golden record with this file's gain, offset and interval and
// round(periods × 200) points: 2.5 periods give 500 points, and 1.9 give 380.
std::vector<uint8_t> traceOf(const Shape& shape, double periods) {
    sim::WaveformRecord record = test::goldenRecord();
    record.wordGain = static_cast<float>(kGain);
    record.verticalOffset = static_cast<float>(kOffset);
    record.interval = static_cast<float>(kInterval);
    auto points = static_cast<size_t>(std::lround(periods * kPeriod));
    record.counts.resize(points);
    for (size_t i = 0; i < points; ++i) {
        double phase = static_cast<double>(i) / kPeriod;
        // Counts stay within ±25600, inside the int16 range, so the cast never wraps.
        record.counts[i] = static_cast<int16_t>(std::lround(kAmplitude * shape(phase)));
    }
    return test::imageOf(record, true);
}

TEST(SpanMeasurementsTest, ReadsTheLevelsAndTheFrequencyOfKnownShapes) {
    // With the 0.25 V offset subtracted, the 2 V peak makes each full-swing shape span -2.25 V to
    // 1.75 V.
    const double peak = kAmplitude * kGain;
    struct Case {
        const char* name;
        Shape shape;
        double periods;
        double minimum;
        double maximum;
        double mean;
        double rms;
        std::optional<double> frequency;
    };
    // 200 points at 1 µs make a 200 µs period, which is 5000 Hz.
    const double hertz = 1 / (kPeriod * kInterval);
    for (const Case& c : std::initializer_list<Case>{
             {"sine", sine, 10, -peak - kOffset, peak - kOffset, -kOffset,
              std::sqrt(kOffset * kOffset + peak * peak / 2), hertz},
             {"square", square, 10, -peak - kOffset, peak - kOffset, -kOffset,
              std::sqrt(kOffset * kOffset + peak * peak), hertz},
             {"trough first, two and a half periods", troughFirst, 2.5, -peak - kOffset,
              peak - kOffset, std::nan(""), std::nan(""), hertz},
             {"square, under two periods", square, 1.9, -peak - kOffset, peak - kOffset,
              std::nan(""), std::nan(""), std::nullopt},
             {"flat", flat, 3, -kOffset, -kOffset, -kOffset, kOffset, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = traceOf(c.shape, c.periods);
        Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
        ASSERT_TRUE(waveform.valid());
        WaveformSamples samples(waveform);
        // A span from 0 to count covers every sample.
        SpanMeasurements measured(samples, {0, samples.count()});
        const double volts = 1e-4;  // the float gain and offset of the descriptor
        EXPECT_EQ(measured.count(), samples.count());
        EXPECT_NEAR(measured.minimum(), c.minimum, volts);
        EXPECT_NEAR(measured.maximum(), c.maximum, volts);
        EXPECT_NEAR(measured.peakToPeak(), c.maximum - c.minimum, volts);
        // A part period left over moves the mean and the RMS: those are checked on whole periods.
        if (!std::isnan(c.mean)) {
            EXPECT_NEAR(measured.mean(), c.mean, volts);
        }
        if (!std::isnan(c.rms)) {
            EXPECT_NEAR(measured.rms(), c.rms, volts);
        }
        // Trough-first over 2.5 periods rises at 0.25, 1.25 and 2.25 periods and yields a
        // frequency; the square over 1.9 periods rises only once, at 1.0, and the flat line never
        // does, so neither yields one.
        ASSERT_EQ(measured.frequency().has_value(), c.frequency.has_value());
        if (c.frequency) {
            EXPECT_NEAR(*measured.frequency(), *c.frequency, *c.frequency * 1e-4);
        }
    }
}

TEST(SpanMeasurementsTest, MeasuresOnlyTheSpanAndNothingOfAnEmptyOne) {
    std::vector<uint8_t> bytes = traceOf(square, 4);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    WaveformSamples samples(waveform);
    // The first half period alone: the high level.
    SpanMeasurements high(samples, {0, kPeriod / 2});
    // The first half period is 100 points, all at the high level.
    EXPECT_EQ(high.count(), size_t{kPeriod / 2});
    EXPECT_NEAR(high.minimum(), high.maximum(), 1e-9);
    EXPECT_FALSE(high.frequency());
    // A span whose start equals its end holds no samples.
    SpanMeasurements none(samples, {10, 10});
    EXPECT_EQ(none.count(), 0u);
    EXPECT_FALSE(none.frequency());
}

}  // namespace
}  // namespace corvix
