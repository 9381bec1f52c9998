// SPDX-License-Identifier: MIT
// Expanding the instrument's run-length compressed screen, against memcpy of the decoded size
// in the same run, for the classic 640 x 480 screen and a 1920 x 1080 one (the same picture
// stretched). Both report images_per_second; the decoder also reports ratio_to_memcpy (the
// aim is 0.3 or more) and checks that it decoded to the uncompressed picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/ScreenImages.h"
#include "engine/BmpWriter.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "engine/ScreenRenderer.h"

namespace {

using corvix::sim::ScreenImage;

ScreenImage screenOfSize(int width, int height) {
    corvix::sim::Engine engine(*corvix::sim::Preset::find("classic"));
    const ScreenImage classic = corvix::sim::ScreenRenderer::render(engine.snapshot());
    ScreenImage screen(width, height);
    screen.colours = classic.colours;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            screen.set(x, y,
                       classic.pixels[static_cast<size_t>(y * classic.height / height) *
                                          static_cast<size_t>(classic.width) +
                                      static_cast<size_t>(x * classic.width / width)]);
        }
    }
    return screen;
}

struct Screen {
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> plain;
};

const Screen& screen(int width, int height) {
    static std::map<int, Screen> screens;
    Screen& entry = screens[width];
    if (entry.plain.empty()) {
        const ScreenImage image = screenOfSize(width, height);
        const std::string compressed = corvix::sim::BmpWriter::compressed(image);
        const std::string plain = corvix::sim::BmpWriter::plain(image);
        entry.compressed.assign(compressed.begin(), compressed.end());
        entry.plain.assign(plain.begin(), plain.end());
    }
    return entry;
}

std::map<int, double> g_memcpySeconds;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t decodedSize(int width, int height) {
    return 54 + 1024 + static_cast<size_t>(width) * static_cast<size_t>(height);
}

void BM_Memcpy(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<uint8_t> source(decodedSize(width, height), 7);
    std::vector<uint8_t> target(source.size());
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
        const double elapsed = secondsSince(start);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    g_memcpySeconds[width] = seconds / static_cast<double>(state.iterations());
    state.counters["images_per_second"] = benchmark::Counter(1.0 / g_memcpySeconds[width]);
}

void BM_DecodeCompressedBMP(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const Screen& source = screen(width, static_cast<int>(state.range(1)));
    corvix::ScreenImages images;
    double seconds = 0;
    for (auto _ : state) {
        images.captured() = source.compressed;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(images.DecodeCompressedBMP());
        const double elapsed = secondsSince(start);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["images_per_second"] = benchmark::Counter(1.0 / seconds);
    if (g_memcpySeconds.count(width) != 0) {
        state.counters["ratio_to_memcpy"] = benchmark::Counter(g_memcpySeconds[width] / seconds);
    }
    const size_t pixels = source.plain.size() - (54 + 1024);
    if (images.captured().size() < 54 + 1024 + pixels ||
        !std::equal(source.plain.end() - static_cast<std::ptrdiff_t>(pixels), source.plain.end(),
                    images.captured().begin() + 54 + 1024)) {
        state.SkipWithError("the decoded picture differs from the uncompressed one");
    }
}

}  // namespace

BENCHMARK(BM_Memcpy)->Args({640, 480})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_DecodeCompressedBMP)->Args({640, 480})->Args({1920, 1080})->UseManualTime();

BENCHMARK_MAIN();
