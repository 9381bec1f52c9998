// SPDX-License-Identifier: MIT
// The plot's work for a 10-million-point word trace in view, against the plainest pass over the
// same counts in the same run:
//   raw:         lowest and highest of the 16-bit counts in one loop (the memory's pace)
//   envelope:    TraceEnvelope of the whole record into 1920 pixel columns
//   measurements: SpanMeasurements of the whole record (levels, mean, RMS and frequency)
// Each reports points_per_second, and the two from the program slowdown_vs_raw: how many times
// the plain loop's time they take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/WaveformDescriptor.h"
#include "shell/AppContext.h"
#include "waveform/SpanMeasurements.h"
#include "waveform/TraceEnvelope.h"
#include "waveform/Waveform.h"

namespace {

constexpr size_t kPoints = 10'000'000;
constexpr size_t kColumns = 1920;

struct Fixture {
    Fixture() {
        corvix::sim::WaveformRecord record;
        record.instrumentName = "KA354";
        record.traceLabel = "C1";
        record.wordGain = 1.0f / 6400.0f;
        record.verticalOffset = 0.013f;
        record.interval = 1e-9f;
        record.counts.resize(kPoints);
        for (size_t i = 0; i < kPoints; ++i) {
            double phase = 2 * std::numbers::pi * static_cast<double>(i) / 9973.0;
            record.counts[i] = static_cast<int16_t>(std::lround(30000 * std::sin(phase)));
        }
        counts = record.counts;
        std::string image =
            corvix::sim::WaveformDescriptor::write(record, {true, corvix::sim::ByteOrder::Low});
        bytes.assign(image.begin(), image.end());
        waveform = corvix::openWaveform(bytes, corvix::defaultTemplatePath(), false, false);
    }

    std::vector<int16_t> counts;
    std::vector<uint8_t> bytes;
    corvix::Waveform waveform;
    double rawSeconds = 0;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Times body over the benchmark's iterations and reports its pace, and its slowdown against
// the raw loop once that has run.
template <typename Body>
double timeEach(benchmark::State& state, Body body) {
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["points_per_second"] =
        benchmark::Counter(static_cast<double>(kPoints) / seconds);
    if (fixture().rawSeconds > 0) {
        state.counters["slowdown_vs_raw"] = benchmark::Counter(seconds / fixture().rawSeconds);
    }
    return seconds;
}

void BM_RawMinMax(benchmark::State& state) {
    Fixture& f = fixture();
    f.rawSeconds = timeEach(state, [&] {
        auto [low, high] = std::minmax_element(f.counts.begin(), f.counts.end());
        benchmark::DoNotOptimize(*low + *high);
    });
}

void BM_TraceEnvelope(benchmark::State& state) {
    Fixture& f = fixture();
    corvix::WaveformSamples samples(f.waveform);
    timeEach(state, [&] {
        corvix::TraceEnvelope envelope(samples, {0, samples.count()}, kColumns);
        benchmark::DoNotOptimize(envelope.columns().data());
    });
}

void BM_SpanMeasurements(benchmark::State& state) {
    Fixture& f = fixture();
    corvix::WaveformSamples samples(f.waveform);
    timeEach(state, [&] {
        corvix::SpanMeasurements measured(samples, {0, samples.count()});
        benchmark::DoNotOptimize(measured.rms());
    });
}

}  // namespace

BENCHMARK(BM_RawMinMax)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TraceEnvelope)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SpanMeasurements)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
