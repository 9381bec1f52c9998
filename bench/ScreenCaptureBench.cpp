// SPDX-License-Identifier: MIT
// Whole screen captures of the simulated classic instrument over loopback, as the display
// window's refresh does them: the hard-copy exchange with its set-up and restore, decoding and
// the displayed image, with the instrument sending the compressed or the plain bitmap. In
// turns in the same run, a raw client replays the very messages one capture sent (recorded
// through a relay) to a second simulator of the same kind, reading every reply, and does
// nothing else. The figure is the ratio of the medians (1.0 = as fast as the raw exchange).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PairedRuns.h"
#include "RawClient.h"
#include "comm/BusKind.h"
#include "comm/DeviceRegistry.h"
#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "net/NetworkServer.h"

namespace {

using corvix::DeviceRegistry;
using corvix::ScreenCapture;
using corvix::ScreenCaptureHost;
using corvix::ScreenImages;
using corvix::bench::PairedRuns;
using corvix::bench::RawClient;

constexpr int kRounds = 9;
constexpr int kCapturesPerRound = 3;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Simulator {
    explicit Simulator(bool compressed)
        : engine(*corvix::sim::Preset::find("classic")), server(engine, options()) {
        engine.withInstrument([compressed](corvix::sim::Instrument& scope) {
            scope.hardCopy.compressionAvailable = compressed;
        });
        server.start();
    }
    static corvix::sim::NetworkOptions options() {
        corvix::sim::NetworkOptions options;
        options.port = 0;
        return options;
    }
    corvix::sim::Engine engine;
    corvix::sim::NetworkServer server;
};

// One message of the client and the count of complete replies that came back before the next.
struct Step {
    std::string message;
    int replies = 0;
};

// Takes apart the messages of one direction of the stream as they pass.
class MessageSplitter {
public:
    // Appends bytes; the count of messages completed by them.
    int feed(const char* data, size_t length, std::vector<std::string>& done) {
        int completed = 0;
        m_pending.append(data, length);
        while (m_pending.size() >= corvix::bench::kHeader) {
            const auto* header = reinterpret_cast<const uint8_t*>(m_pending.data());
            const size_t block = corvix::bench::kHeader + corvix::bench::blockLength(header);
            if (m_pending.size() < block) {
                break;
            }
            const bool last = (header[0] & corvix::bench::kEndOfMessage) != 0;
            m_message.append(m_pending, 0, block);
            m_pending.erase(0, block);
            if (last) {
                done.push_back(std::move(m_message));
                m_message.clear();
                ++completed;
            }
        }
        return completed;
    }

private:
    std::string m_pending;
    std::string m_message;
};

// A relay between one client and the simulator that notes the client's messages and how many
// replies each one had.
class RecordingRelay {
public:
    explicit RecordingRelay(uint16_t target) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, target] { relay(target); });
    }
    ~RecordingRelay() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    uint16_t port() const { return m_port; }
    // Once the client has closed its connection.
    std::vector<Step> takeSteps() {
        m_thread.join();
        return std::move(m_steps);
    }

private:
    void relay(uint16_t target) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        const int server = corvix::bench::connectTo(target);
        MessageSplitter fromClient;
        MessageSplitter fromServer;
        std::vector<std::string> messages;
        std::vector<std::string> replies;
        pollfd watch[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[64 * 1024];
        while (::poll(watch, 2, -1) > 0) {
            const bool clientSide = (watch[0].revents & (POLLIN | POLLHUP)) != 0;
            const int from = clientSide ? client : server;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            if (got <= 0 || !corvix::bench::sendAll(clientSide ? server : client, buffer,
                                                    static_cast<size_t>(got))) {
                break;
            }
            if (clientSide) {
                for (int i = fromClient.feed(buffer, static_cast<size_t>(got), messages); i > 0;
                     --i) {
                    m_steps.push_back({messages[messages.size() - static_cast<size_t>(i)], 0});
                }
            } else if (!m_steps.empty()) {
                m_steps.back().replies +=
                    fromServer.feed(buffer, static_cast<size_t>(got), replies);
            }
        }
        ::close(server);
        ::close(client);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::vector<Step> m_steps;
};

// The display's capture machinery on a link of its own to port.
struct ProgramCapture {
    explicit ProgramCapture(uint16_t port) {
        devices.add(DeviceRegistry::createLink(corvix::kBusNetwork,
                                               "127.0.0.1:" + std::to_string(port), ""));
        devices.setActiveIndex(0);
        screen = std::make_unique<ScreenCapture>(devices, images, host);
    }
    bool capture() {
        screen->ReadNewImage(false);
        // A failed capture empties the captured image but keeps the last picture on show.
        return !images.captured().empty();
    }
    DeviceRegistry devices;
    ScreenImages images;
    ScreenCaptureHost host;
    std::unique_ptr<ScreenCapture> screen;
};

// The messages of one capture, which identifies the instrument afresh each time.
std::vector<Step> recordedExchange(bool compressed) {
    Simulator simulator(compressed);
    RecordingRelay relay(simulator.server.port());
    {
        ProgramCapture program(relay.port());
        program.capture();
    }
    return relay.takeSteps();
}

bool replay(RawClient& client, const std::vector<Step>& steps, std::vector<uint8_t>& destination) {
    for (const Step& step : steps) {
        if (!client.sendWire(step.message)) {
            return false;
        }
        for (int i = 0; i < step.replies; ++i) {
            if (client.receive(destination.data(), destination.size(), 64 * 1024) < 0) {
                return false;
            }
        }
    }
    return true;
}

void BM_ScreenCapture(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    const std::vector<Step> steps = recordedExchange(compressed);
    Simulator forProgram(compressed);
    Simulator forRaw(compressed);
    ProgramCapture program(forProgram.server.port());
    RawClient raw(forRaw.server.port());
    std::vector<uint8_t> destination(16u << 20);
    if (steps.empty() || !program.capture() || !replay(raw, steps, destination)) {
        state.SkipWithError("a capture brought no picture");
        return;
    }
    PairedRuns runs;
    size_t bytes = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kCapturesPerRound; ++i) {
                if (!program.capture()) {
                    state.SkipWithError("the capture brought no picture");
                    return;
                }
            }
            const double programSeconds = secondsSince(start) / kCapturesPerRound;
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kCapturesPerRound; ++i) {
                if (!replay(raw, steps, destination)) {
                    state.SkipWithError("the raw exchange failed");
                    return;
                }
            }
            runs.add(programSeconds, secondsSince(start) / kCapturesPerRound);
        }
        bytes = program.images.displayed().size();
        state.SetIterationTime(runs.programMedian());
    }
    state.counters["ratio_to_raw"] = runs.ratio(PairedRuns::Ratio::Speed);
    state.counters["picture_bytes"] = static_cast<double>(bytes);
    state.counters["messages"] = static_cast<double>(steps.size());
    state.SetLabel(compressed ? "compressed" : "plain");
    runs.report({std::string("screen capture, ") + (compressed ? "compressed" : "plain"),
                 "ScreenCapture::ReadNewImage",
                 "raw client, same " + std::to_string(steps.size()) + " messages",
                 PairedRuns::Ratio::Speed, 0.85});
}

BENCHMARK(BM_ScreenCapture)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
