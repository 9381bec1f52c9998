// SPDX-License-Identifier: MIT
// The plot's work for a 10-million-point word trace in view, against the plainest pass over the
// same counts, in turns in one run:
//   raw:         lowest and highest of the 16-bit counts in one loop (the memory's pace)
//   envelope:    TraceEnvelope of the whole record into 1920 pixel columns
//   measurements: SpanMeasurements of the whole record (levels, mean, RMS and frequency)
// The figures are how many times the plain loop's time the program's work takes (medians).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "PairedRuns.h"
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
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

using corvix::bench::PairedRuns;

constexpr int kRounds = 7;

template <typename Body>
double timed(Body body) {
    auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TraceViewWork(benchmark::State& state) {
    Fixture& f = fixture();
    corvix::WaveformSamples samples(f.waveform);
    PairedRuns envelope;
    PairedRuns measurements;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double raw = timed([&] {
                auto [low, high] = std::minmax_element(f.counts.begin(), f.counts.end());
                benchmark::DoNotOptimize(*low + *high);
            });
            envelope.add(timed([&] {
                             corvix::TraceEnvelope columns(samples, {0, samples.count()}, kColumns);
                             benchmark::DoNotOptimize(columns.columns().data());
                         }),
                         raw);
            measurements.add(timed([&] {
                                 corvix::SpanMeasurements measured(samples, {0, samples.count()});
                                 benchmark::DoNotOptimize(measured.rms());
                             }),
                             raw);
        }
        state.SetIterationTime(envelope.programMedian());
    }
    state.counters["envelope_slowdown_vs_raw"] = envelope.ratio(PairedRuns::Ratio::Cost);
    state.counters["measurements_slowdown_vs_raw"] = measurements.ratio(PairedRuns::Ratio::Cost);
    envelope.report({"plot envelope, 10 M points into 1920 columns", "TraceEnvelope",
                     "min/max loop over the counts", PairedRuns::Ratio::Cost});
    measurements.report({"measurements, 10 M points", "SpanMeasurements",
                         "min/max loop over the counts", PairedRuns::Ratio::Cost});
}

}  // namespace

BENCHMARK(BM_TraceViewWork)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
