// SPDX-License-Identifier: MIT
// ASCII export of a 10-million-point word trace with a time column, against a plain snprintf
// loop writing the same text to the same kind of file in the same run:
//   snprintf: "%.*g" time, delimiter, "%G" value, CR LF for every point, then write()
//   export:   writeAsciiData on the opened image
// Both report values_per_second; the export also reports speedup_vs_snprintf (the aim is 2.5
// or more) and checks that its file is byte-identical to the snprintf one. With the programs
// built, the same conversion also runs as a whole corvix-cli process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/WaveformDescriptor.h"
#include "shell/AppContext.h"
#include "waveform/AsciiExport.h"
#include "waveform/WaveformSamples.h"

namespace {

constexpr size_t kPoints = 10'000'000;

struct Fixture {
    Fixture() {
        corvix::sim::WaveformRecord record;
        record.instrumentName = "KA354";
        record.traceLabel = "C1";
        record.wordGain = 1.0f / 6400.0f;
        record.verticalOffset = 0.013f;
        record.interval = 1e-9f;
        record.horizontalOffset = -5e-3;
        record.counts.resize(kPoints);
        for (size_t i = 0; i < kPoints; ++i) {
            double phase = 2 * std::numbers::pi * static_cast<double>(i) / 9973.0;
            record.counts[i] = static_cast<int16_t>(std::lround(30000 * std::sin(phase)));
        }
        std::string image =
            corvix::sim::WaveformDescriptor::write(record, {true, corvix::sim::ByteOrder::Low});
        bytes.assign(image.begin(), image.end());
        waveform = corvix::openWaveform(bytes, corvix::defaultTemplatePath(), false, false);
        char pattern[] = "/tmp/corvix-bench-XXXXXX";
        folder = mkdtemp(pattern);
    }
    ~Fixture() {
        ::unlink((folder + "/snprintf.txt").c_str());
        ::unlink((folder + "/export.txt").c_str());
        ::rmdir(folder.c_str());
    }

    std::vector<uint8_t> bytes;
    corvix::Waveform waveform;
    std::string folder;
    double snprintfSeconds = 0;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeWithSnprintf(const corvix::WaveformSamples& samples, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    for (size_t i = 0; i < samples.count(); ++i) {
        if (buffer.size() - used < 128) {
            benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
            used = 0;
        }
        used += static_cast<size_t>(std::snprintf(buffer.data() + used, buffer.size() - used,
                                                  "%.*g%c%G\r\n", samples.timePrecision(),
                                                  samples.time(i), ',', samples.value(i)));
    }
    benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
    ::close(fd);
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_SnprintfLoop(benchmark::State& state) {
    Fixture& f = fixture();
    corvix::WaveformSamples samples(f.waveform);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        writeWithSnprintf(samples, f.folder + "/snprintf.txt");
        seconds += secondsSince(start);
    }
    f.snprintfSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["values_per_second"] =
        benchmark::Counter(static_cast<double>(kPoints) / f.snprintfSeconds);
}

void BM_WriteAsciiData(benchmark::State& state) {
    Fixture& f = fixture();
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        corvix::writeAsciiData(f.waveform, f.folder + "/export.txt", true, ',', false);
        seconds += secondsSince(start);
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["values_per_second"] =
        benchmark::Counter(static_cast<double>(kPoints) / seconds);
    if (f.snprintfSeconds > 0) {
        state.counters["speedup_vs_snprintf"] = benchmark::Counter(f.snprintfSeconds / seconds);
        if (contentOf(f.folder + "/export.txt") != contentOf(f.folder + "/snprintf.txt")) {
            state.SkipWithError("the export differs from the snprintf text");
        }
    }
}

#ifdef CORVIX_CLI_PATH
// The same conversion as a whole corvix-cli process: start-up, reading the trace file,
// writing the text.
void BM_CliConvertProcess(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string source = f.folder + "/trace.trc";
    const std::string target = f.folder + "/cli.txt";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.bytes.data()),
               static_cast<std::streamsize>(f.bytes.size()));
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const char* argv[] = {CORVIX_CLI_PATH, "convert",     source.c_str(), target.c_str(),
                              "--time",        "--delimiter", "comma",        nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, CORVIX_CLI_PATH, nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            state.SkipWithError("corvix-cli cannot be started");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        seconds += secondsSince(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("corvix-cli convert failed");
            return;
        }
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["values_per_second"] =
        benchmark::Counter(static_cast<double>(kPoints) / seconds);
    if (f.snprintfSeconds > 0) {
        state.counters["speedup_vs_snprintf"] = benchmark::Counter(f.snprintfSeconds / seconds);
        if (contentOf(target) != contentOf(f.folder + "/snprintf.txt")) {
            state.SkipWithError("the converted file differs from the snprintf text");
        }
    }
    ::unlink(source.c_str());
    ::unlink(target.c_str());
}
#endif

}  // namespace

BENCHMARK(BM_SnprintfLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WriteAsciiData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#ifdef CORVIX_CLI_PATH
BENCHMARK(BM_CliConvertProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

BENCHMARK_MAIN();
