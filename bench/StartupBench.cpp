// SPDX-License-Identifier: MIT
// Start-up of the program against a minimal Qt window built in the same tree, in turns, both
// on the offscreen platform with a fresh settings folder:
//   first paint: from the exec of the process to the end of its main window's first paint
//   peak memory: the largest resident size of the process, once for the first paint and once
//                idle for a while with the display window opened (the minimal window idles
//                as it is)
// A probe loaded with LD_PRELOAD notes the paint and ends the process, so neither program
// carries anything for the measurement. The display window shows the screen of a corvix-sim
// process; the settings folder is shared by all runs after one run of each to set it up, as
// on a machine where the program has been used before.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "PairedRuns.h"

namespace {

using corvix::bench::PairedRuns;

constexpr int kRounds = 7;
constexpr int kIdleMs = 1500;

struct Run {
    double seconds = -1;    // from exec to the first paint
    double peakBytes = -1;  // resident
    bool displayOpened = false;
};

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string temporaryFolder() {
    char pattern[] = "/tmp/corvix-startup-XXXXXX";
    return mkdtemp(pattern);
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A corvix-sim process on a free port, for the display window to show.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::string& folder) {
        const std::string output = folder + "/sim.txt";
        m_pid = spawn({CORVIX_SIM_PATH, "--port", "0"}, {}, output);
        for (int i = 0; i < 100 && m_pid > 0 && m_port.empty(); ++i) {
            usleep(50 * 1000);
            std::ifstream in(output);
            std::string word;
            while (in >> word) {
                if (word.rfind("127.0.0.1:", 0) == 0) {
                    m_port = word.substr(word.find(':') + 1);
                }
            }
        }
    }
    ~SimulatorProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::string device() const { return "net:127.0.0.1:" + m_port; }
    bool running() const { return !m_port.empty(); }

private:
    pid_t m_pid = -1;
    std::string m_port;
};

enum class Ending { AtPaint, AfterIdle, AsQuit };

Run runOnce(const std::vector<std::string>& arguments, const std::string& folder,
            Ending ending = Ending::AtPaint) {
    const std::string result = folder + "/probe.txt";
    std::vector<std::string> environment = {"LD_PRELOAD=" CORVIX_PROBE_PATH,
                                            "QT_QPA_PLATFORM=offscreen",
                                            "CORVIX_PROBE_OUT=" + result,
                                            "HOME=" + folder,
                                            "XDG_CONFIG_HOME=" + folder + "/config",
                                            "PATH=/usr/bin:/bin"};
    if (ending == Ending::AfterIdle) {
        environment.push_back("CORVIX_PROBE_IDLE=" + std::to_string(kIdleMs));
    } else if (ending == Ending::AsQuit) {
        environment.push_back("CORVIX_PROBE_QUIT=1");
    }
    Run run;
    const long long start = monotonicNanoseconds();
    const pid_t child = spawn(arguments, environment, "/dev/null");
    if (child > 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        long long paintedAt = 0;
        int opened = 0;
        std::ifstream in(result);
        if (in >> paintedAt >> opened && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.seconds = static_cast<double>(paintedAt - start) / 1e9;
            run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
            run.displayOpened = opened != 0;
        }
    }
    std::remove(result.c_str());
    return run;
}

void BM_Startup(benchmark::State& state) {
    const std::string folder = temporaryFolder();
    SimulatorProcess simulator(folder);
    if (!simulator.running()) {
        state.SkipWithError("corvix-sim did not start");
        return;
    }
    const std::vector<std::string> program = {CORVIX_APP_PATH, "--nosplash"};
    const std::vector<std::string> programWithDisplay = {CORVIX_APP_PATH, "--nosplash", "--device",
                                                         simulator.device()};
    const std::vector<std::string> minimal = {CORVIX_MINIMAL_WINDOW_PATH};
    runOnce(program, folder, Ending::AsQuit);
    runOnce(minimal, folder, Ending::AsQuit);
    PairedRuns paint;
    PairedRuns paintMemory;
    PairedRuns idleMemory;
    bool displayOpened = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const Run minimalRun = runOnce(minimal, folder);
            const Run programRun = runOnce(program, folder);
            if (minimalRun.seconds < 0 || programRun.seconds < 0) {
                state.SkipWithError("a process did not paint its window");
                return;
            }
            paint.add(programRun.seconds, minimalRun.seconds);
            paintMemory.add(programRun.peakBytes, minimalRun.peakBytes);
        }
        for (int round = 0; round < 3; ++round) {
            const Run programIdle = runOnce(programWithDisplay, folder, Ending::AfterIdle);
            const Run minimalIdle = runOnce(minimal, folder, Ending::AfterIdle);
            displayOpened = displayOpened && programIdle.displayOpened;
            idleMemory.add(programIdle.peakBytes, minimalIdle.peakBytes);
        }
        state.SetIterationTime(paint.programMedian());
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    state.counters["paint_ratio"] = paint.ratio(PairedRuns::Ratio::Cost);
    state.counters["idle_memory_ratio"] = idleMemory.ratio(PairedRuns::Ratio::Cost);
    paint.report(
        {"main window first paint", "corvix", "minimal Qt window", PairedRuns::Ratio::Cost, 1.25});
    paintMemory.report({"peak memory at first paint", "corvix", "minimal Qt window",
                        PairedRuns::Ratio::Cost, 0, "MiB", 1.0 / (1 << 20)});
    idleMemory.report({displayOpened ? "peak memory, idle with display window open"
                                     : "peak memory, idle (display window did not open)",
                       "corvix", "minimal Qt window, idle", PairedRuns::Ratio::Cost, 1.3, "MiB",
                       1.0 / (1 << 20)});
}

}  // namespace

BENCHMARK(BM_Startup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
