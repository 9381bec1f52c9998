// SPDX-License-Identifier: MIT
// Expanding the instrument's run-length compressed screen, in turns in one run, against
//   a minimal run-length loop: the baseline any decoder of these runs is held to, and
//   memcpy of the decoded size: the physical limit, which no decoder of short runs reaches,
// for the classic 640 x 480 screen and the same screen drawn by the simulator at 1920 x 1080.
// Both figures are ratios of medians; both decoders' pictures are checked against the
// uncompressed one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "PairedRuns.h"
#include "display/ScreenImages.h"
#include "engine/BmpWriter.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "engine/ScreenRenderer.h"

namespace {

using corvix::bench::PairedRuns;

constexpr size_t kHeaders = 54 + 1024;
constexpr int kRounds = 15;
constexpr int kDecodesPerRound = 20;

struct Screen {
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> plain;
};

Screen screenOfSize(int width, int height) {
    corvix::sim::Engine engine(*corvix::sim::Preset::find("classic"));
    const corvix::sim::ScreenImage image =
        corvix::sim::ScreenRenderer::render(engine.snapshot(), width, height);
    const std::string compressed = corvix::sim::BmpWriter::compressed(image);
    const std::string plain = corvix::sim::BmpWriter::plain(image);
    return {{compressed.begin(), compressed.end()}, {plain.begin(), plain.end()}};
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plainest correct loop over the pairs: a run, an end of line, the end, or literal bytes.
size_t expandMinimal(const uint8_t* in, size_t inSize, uint8_t* out) {
    size_t read = 0;
    size_t written = 0;
    while (read + 1 < inSize) {
        const uint8_t count = in[read];
        const uint8_t value = in[read + 1];
        read += 2;
        if (count > 0) {
            std::memset(out + written, value, count);
            written += count;
        } else if (value == 1) {
            break;
        } else if (value >= 3) {
            std::memcpy(out + written, in + read, value);
            written += value;
            read += value + (value % 2);
        }
    }
    return written;
}

bool samePixels(const std::vector<uint8_t>& plain, const uint8_t* pixels, size_t size) {
    const size_t count = plain.size() - kHeaders;
    return size >= count &&
           std::equal(plain.end() - static_cast<std::ptrdiff_t>(count), plain.end(), pixels);
}

// Seconds per decode of each, averaged over a few decodes in a row.
template <typename Decode>
double timed(Decode decode) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDecodesPerRound; ++i) {
        decode();
        benchmark::ClobberMemory();
    }
    return secondsSince(start) / kDecodesPerRound;
}

// The same for the program's decoder, with the received bytes put back before each decode.
double timedDecodes(corvix::ScreenImages& images, const std::vector<uint8_t>& compressed) {
    double seconds = 0;
    for (int i = 0; i < kDecodesPerRound; ++i) {
        images.captured() = compressed;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(images.DecodeCompressedBMP());
        seconds += secondsSince(start);
    }
    return seconds / kDecodesPerRound;
}

void BM_DecodeCompressedBMP(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const Screen source = screenOfSize(width, height);
    const std::vector<uint8_t> copySource(source.plain.size(), 7);
    std::vector<uint8_t> target(source.plain.size());
    corvix::ScreenImages images;
    PairedRuns minimal;
    PairedRuns copy;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double program = timedDecodes(images, source.compressed);
            const double loop = timed([&] {
                expandMinimal(source.compressed.data() + kHeaders,
                              source.compressed.size() - kHeaders, target.data() + kHeaders);
            });
            const double memcpySeconds =
                timed([&] { std::memcpy(target.data(), copySource.data(), copySource.size()); });
            minimal.add(program, loop);
            copy.add(program, memcpySeconds);
        }
        state.SetIterationTime(minimal.programMedian());
    }
    const size_t pixels = source.plain.size() - kHeaders;
    const size_t loopSize = expandMinimal(source.compressed.data() + kHeaders,
                                          source.compressed.size() - kHeaders, target.data());
    if (!samePixels(source.plain, images.captured().data() + kHeaders,
                    images.captured().size() - kHeaders) ||
        loopSize != pixels || !samePixels(source.plain, target.data(), loopSize)) {
        state.SkipWithError("a decoded picture differs from the uncompressed one");
        return;
    }
    state.counters["ratio_to_minimal_loop"] = minimal.ratio(PairedRuns::Ratio::Speed);
    state.counters["ratio_to_memcpy"] = copy.ratio(PairedRuns::Ratio::Speed);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    minimal.report({"compressed screen " + size, "DecodeCompressedBMP", "minimal run-length loop",
                    PairedRuns::Ratio::Speed, 0, "us", 1e6});
    copy.report({"compressed screen " + size, "DecodeCompressedBMP",
                 "memcpy of the picture (limit)", PairedRuns::Ratio::Speed, 0, "us", 1e6});
}

}  // namespace

BENCHMARK(BM_DecodeCompressedBMP)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
