// SPDX-License-Identifier: MIT
// corvix-sim: a simulated instrument on a TCP port and, on request, a pseudo-terminal.
#include "app/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "net/NetworkServer.h"
#include "serial/SerialServer.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Passed as the limit to Text::printable for each message logged under --log.
constexpr std::size_t kLoggedBytes = 200;

// Waits for SIGINT or SIGTERM. The signals are blocked before any thread starts, so every
// thread inherits the mask and the signal is taken here only.
int waitForStop(const sigset_t& signals) {
    int received = 0;
    // sigwait needs the signals already blocked, which main does before serve starts any thread;
    // serve ignores which signal came.
    sigwait(&signals, &received);
    return received;
}

// Sets one bool member, chosen by pointer to member, on each named medium; words that match no
// medium are skipped without error.
void markMedia(corvix::sim::MediaStore& media, const std::vector<std::string>& words,
               bool corvix::sim::StoredMedium::*flag, bool value) {
    for (const std::string& word : words) {
        if (corvix::sim::StoredMedium* medium = media.find(word)) {
            medium->*flag = value;
        }
    }
}

void applyMediaOptions(corvix::sim::MediaStore& media,
                       const corvix::sim::SimulatorOptions& options) {
    using corvix::sim::StoredMedium;
    // Each list sets its own flag, so a medium named in several options gets all of them.
    markMedia(media, options.writeProtected, &StoredMedium::writeProtected, true);
    markMedia(media, options.absentMedia, &StoredMedium::present, false);
    markMedia(media, options.damagedMedia, &StoredMedium::damaged, true);
    // Added after the lists are applied, so no list can mark these names.
    if (options.hostileNames) {
        media.addHostileNames();
    }
}

int serve(const corvix::sim::SimulatorOptions& options, const sigset_t& signals) {
    using namespace corvix::sim;
    // CommandLine accepts a --preset only when Preset::find knows it, so a given name resolves
    // here.
    Engine engine(*Preset::find(options.preset), options.seed);
    // Instrument settings are applied before either server starts.
    engine.withInstrument([&](Instrument& instrument) {
        instrument.hardCopy.compressionAvailable = options.compressedHardCopy;
        instrument.hardCopy.dumpBytes = options.screenDumpBytes;
        applyMediaOptions(instrument.media, options);
    });
    if (options.log) {
        // The flush after each line makes the log appear at once even when stdout is a pipe and
        // fully buffered.
        engine.setMonitor([](std::string_view message) {
            std::printf("> %s\n", Text::printable(message, kLoggedBytes).c_str());
            std::fflush(stdout);
        });
    }
    NetworkServer network(engine, options.network);
    network.start();
    std::printf("listening on %s:%u\n", network.bindAddress().c_str(), network.port());
    std::fflush(stdout);
    // Held here so the serial server, when asked for, lives until serve returns.
    std::unique_ptr<SerialServer> serial;
    if (options.serial) {
        serial = std::make_unique<SerialServer>(engine, options.network.faults);
        serial->start();
        std::printf("serial on %s\n", serial->devicePath().c_str());
        std::fflush(stdout);
    }
    // Returning after the signal destroys the serial server, the network server and then the
    // engine, in reverse order of creation.
    waitForStop(signals);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using corvix::sim::CommandLine;
    std::string error;
    // argv[0] is skipped; the rest are copied into strings for the parser.
    const auto options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "corvix-sim: %s\n%s", error.c_str(), CommandLine::usage());
        // A command-line error exits with status 2, with the usage on stderr.
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Ignoring SIGPIPE makes a write to a closed peer fail with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // An exception from the engine or the servers ends the process with status 1 and its message
    // on stderr.
    try {
        return serve(*options, signals);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvix-sim: %s\n", e.what());
        return 1;
    }
}
