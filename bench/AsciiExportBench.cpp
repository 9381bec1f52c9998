// SPDX-License-Identifier: MIT
// ASCII export of a 10-million-point word trace with a time column, in turns in one run with
// loops writing the same text to the same kind of file:
//   snprintf:   "%.*g" time, delimiter, "%G" value, CR LF for every point, then write()
//   to_chars:   the same text through std::to_chars, the fastest standard conversion
//   numpy:      numpy.savetxt of the same times and values, when python3 has numpy
//   export:     writeAsciiData on the opened image, and the same as a corvix-cli process
// Every file is compared byte for byte with the snprintf one. The figures are ratios of the
// medians of the rounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "PairedRuns.h"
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
        // In memory when the machine has such a folder: the text is the same either way, and
        // writing a gigabyte to disk would measure the disk, and whoever else writes to it,
        // more than the formatting.
        char pattern[] = "/dev/shm/corvix-bench-XXXXXX";
        char fallback[] = "/tmp/corvix-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : mkdtemp(fallback);
    }
    ~Fixture() {
        ::unlink((folder + "/snprintf.txt").c_str());
        ::unlink((folder + "/export.txt").c_str());
        ::rmdir(folder.c_str());
    }

    std::vector<uint8_t> bytes;
    corvix::Waveform waveform;
    std::string folder;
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

using corvix::bench::PairedRuns;

constexpr int kRounds = 5;

// The to_chars counterpart of writeWithSnprintf.
void writeWithToChars(const corvix::WaveformSamples& samples, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    const int precision = samples.timePrecision();
    for (size_t i = 0; i < samples.count(); ++i) {
        if (buffer.size() - used < 128) {
            benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
            used = 0;
        }
        char* out = buffer.data() + used;
        char* end = buffer.data() + buffer.size();
        out = std::to_chars(out, end, samples.time(i), std::chars_format::general, precision).ptr;
        *out++ = ',';
        char* value = out;
        out = std::to_chars(out, end, samples.value(i), std::chars_format::general, 6).ptr;
        for (char* c = value; c != out; ++c) {
            *c = *c == 'e' ? 'E' : *c;
        }
        *out++ = '\r';
        *out++ = '\n';
        used = static_cast<size_t>(out - buffer.data());
    }
    benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
    ::close(fd);
}

template <typename Write>
double timed(Write write) {
    auto start = std::chrono::steady_clock::now();
    write();
    return secondsSince(start);
}

// Runs a program and waits for it; its standard output when it ended well.
std::optional<std::string> runProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    char pattern[] = "/tmp/corvix-bench-out-XXXXXX";
    int out = ::mkstemp(pattern);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started =
        posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started) {
        waitpid(child, &status, 0);
    }
    ::close(out);
    std::string text = contentOf(pattern);
    ::unlink(pattern);
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

// numpy.savetxt of the same times and values, read from a file of double pairs; the seconds
// of the savetxt call alone, or nothing when python3 or numpy is missing.
class NumpySavetxt {
public:
    NumpySavetxt(const corvix::WaveformSamples& samples, const std::string& folder)
        : m_pairs(folder + "/pairs.f64"), m_target(folder + "/numpy.txt") {
        // The first python3 on the path may be one of its own without numpy, beside the
        // system's with it.
        for (const char* python : {"python3", "/usr/bin/python3"}) {
            if (!m_available && runProcess({python, "-c", "import numpy"})) {
                m_python = python;
                m_available = true;
            }
        }
        if (!m_available) {
            return;
        }
        std::vector<double> pairs;
        pairs.reserve(2 * samples.count());
        for (size_t i = 0; i < samples.count(); ++i) {
            pairs.push_back(samples.time(i));
            pairs.push_back(samples.value(i));
        }
        std::ofstream(m_pairs, std::ios::binary)
            .write(reinterpret_cast<const char*>(pairs.data()),
                   static_cast<std::streamsize>(pairs.size() * sizeof(double)));
        m_script =
            "import sys, time, numpy\n"
            "pairs = numpy.fromfile(sys.argv[1], dtype=numpy.float64).reshape(-1, 2)\n"
            "start = time.perf_counter()\n"
            "numpy.savetxt(sys.argv[2], pairs, fmt=['%.' + sys.argv[3] + 'g', '%G'],\n"
            "              delimiter=',', newline='\\r\\n')\n"
            "print(time.perf_counter() - start)\n";
        m_precision = std::to_string(samples.timePrecision());
    }
    ~NumpySavetxt() {
        ::unlink(m_pairs.c_str());
        ::unlink(m_target.c_str());
    }
    bool available() const { return m_available; }
    const std::string& target() const { return m_target; }
    double seconds() const {
        std::optional<std::string> out =
            runProcess({m_python, "-c", m_script, m_pairs, m_target, m_precision});
        return out ? std::strtod(out->c_str(), nullptr) : -1;
    }

private:
    std::string m_pairs;
    std::string m_target;
    std::string m_script;
    std::string m_precision;
    std::string m_python;
    bool m_available = false;
};

#ifdef CORVIX_CLI_PATH
// The same conversion as a whole corvix-cli process: start-up, reading the trace file,
// writing the text.
double cliSeconds(const std::string& source, const std::string& target) {
    auto start = std::chrono::steady_clock::now();
    const bool ended =
        runProcess({CORVIX_CLI_PATH, "convert", source, target, "--time", "--delimiter", "comma"})
            .has_value();
    return ended ? secondsSince(start) : -1;
}
#endif

bool sameText(const std::string& path, const std::string& reference) {
    return contentOf(path) == reference;
}

void BM_AsciiExport(benchmark::State& state) {
    Fixture& f = fixture();
    corvix::WaveformSamples samples(f.waveform);
    const std::string snprintfPath = f.folder + "/snprintf.txt";
    const std::string toCharsPath = f.folder + "/to_chars.txt";
    const std::string exportPath = f.folder + "/export.txt";
    const std::string source = f.folder + "/trace.trc";
    const std::string cliPath = f.folder + "/cli.txt";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.bytes.data()),
               static_cast<std::streamsize>(f.bytes.size()));
    NumpySavetxt numpy(samples, f.folder);
    PairedRuns versusSnprintf;
    PairedRuns versusToChars;
    PairedRuns versusNumpy;
    PairedRuns processVersusSnprintf;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Each takes every place in the order in turn, so that none always writes while
            // the files before it are still being flushed to disk.
            double seconds[3] = {};
            const std::function<void()> writers[3] = {
                [&] { writeWithSnprintf(samples, snprintfPath); },
                [&] { writeWithToChars(samples, toCharsPath); },
                [&] { corvix::writeAsciiData(f.waveform, exportPath, true, ',', false); }};
            for (int k = 0; k < 3; ++k) {
                const int which = (round + k) % 3;
                seconds[which] = timed(writers[which]);
            }
            const double snprintfSeconds = seconds[0];
            const double toCharsSeconds = seconds[1];
            const double exportSeconds = seconds[2];
            versusSnprintf.add(exportSeconds, snprintfSeconds);
            versusToChars.add(exportSeconds, toCharsSeconds);
            if (numpy.available()) {
                versusNumpy.add(exportSeconds, numpy.seconds());
            }
#ifdef CORVIX_CLI_PATH
            processVersusSnprintf.add(cliSeconds(source, cliPath), snprintfSeconds);
#endif
        }
        state.SetIterationTime(versusSnprintf.programMedian());
    }
    const std::string reference = contentOf(snprintfPath);
    for (const std::string& path : {toCharsPath, exportPath}) {
        if (!sameText(path, reference)) {
            state.SkipWithError(("the text differs from the snprintf one: " + path).c_str());
            return;
        }
    }
    state.counters["speedup_vs_snprintf"] = versusSnprintf.ratio(PairedRuns::Ratio::Speed);
    state.counters["speedup_vs_to_chars"] = versusToChars.ratio(PairedRuns::Ratio::Speed);
    const std::string figure = "ASCII export, 10 M points with time";
    versusSnprintf.report({figure, "writeAsciiData", "snprintf loop", PairedRuns::Ratio::Speed, 6});
    versusToChars.report(
        {figure, "writeAsciiData", "std::to_chars loop", PairedRuns::Ratio::Speed});
    if (!numpy.available()) {
        corvix::bench::reportSkipped(figure, "writeAsciiData", "numpy.savetxt",
                                     "python3 with numpy is not installed");
    } else if (!sameText(numpy.target(), reference)) {
        state.SkipWithError("numpy.savetxt's text differs from the snprintf one");
    } else {
        versusNumpy.report({figure, "writeAsciiData", "numpy.savetxt", PairedRuns::Ratio::Speed});
    }
#ifdef CORVIX_CLI_PATH
    if (!sameText(cliPath, reference)) {
        state.SkipWithError("corvix-cli convert's text differs from the snprintf one");
    } else {
        processVersusSnprintf.report({figure + ", whole process", "corvix-cli convert",
                                      "snprintf loop", PairedRuns::Ratio::Speed});
    }
    ::unlink(cliPath.c_str());
#endif
    ::unlink(source.c_str());
    ::unlink(toCharsPath.c_str());
}

}  // namespace

BENCHMARK(BM_AsciiExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

BENCHMARK_MAIN();
