// SPDX-License-Identifier: MIT
// The network link against a raw TCP client speaking the same protocol, in turns in one run:
//   bulk:  a 64 MiB block from the simulator, timed from sending the query to the last byte,
//          both reading in chunks of the same size into a destination of the block's size
//   query: "*OPC?" round trips to the simulator, the raw client sending the same bytes and
//          reading the same reply; separately, both against a minimal echo peer, which
//          leaves out the simulator's command handling
// Each figure is the ratio of the medians of several rounds (1.0 = as fast as the raw client).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PairedRuns.h"
#include "RawClient.h"
#include "comm/NetworkLink.h"
#include "engine/CommandContext.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "net/NetworkServer.h"

namespace {

using corvix::bench::blockLength;
using corvix::bench::framed;
using corvix::bench::kData;
using corvix::bench::kEndOfMessage;
using corvix::bench::kHeader;
using corvix::bench::PairedRuns;
using corvix::bench::RawClient;
using corvix::bench::receiveAll;
using corvix::bench::sendAll;

constexpr size_t kBulkBytes = 64u << 20;
constexpr int kRounds = 7;
constexpr int kQueries = 2000;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The simulator with one extra query that answers a 64 MiB block.
struct BulkInstrument {
    BulkInstrument() : engine(*corvix::sim::Preset::find("classic")), server(engine, options()) {
        engine.addCommand({"BENCH_BLOCK",
                           {},
                           corvix::sim::CommandForm::Query,
                           0,
                           [](corvix::sim::CommandContext& context) {
                               static const std::string data(kBulkBytes, 'x');
                               context.replyBlock(data);
                           }});
        server.start();
    }
    static corvix::sim::NetworkOptions options() {
        corvix::sim::NetworkOptions options;
        options.port = 0;
        return options;
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }

    corvix::sim::Engine engine;
    corvix::sim::NetworkServer server;
};

// A peer that answers every message with the simulator's reply to "*OPC?" and does nothing
// else: the least any instrument could do.
class EchoPeer {
public:
    EchoPeer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 4);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EchoPeer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    uint16_t port() const { return m_port; }

private:
    void serve() {
        for (;;) {
            int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0) {
                return;
            }
            int one = 1;
            setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            answer(peer);
            ::close(peer);
        }
    }
    static void answer(int peer) {
        const std::string reply = framed(kData | kEndOfMessage, "1\n");
        uint8_t message[kHeader + 256];
        while (receiveAll(peer, message, kHeader, kHeader)) {
            const uint32_t length = blockLength(message);
            if (length > 256 || !receiveAll(peer, message + kHeader, length, length) ||
                !sendAll(peer, reply.data(), reply.size())) {
                return;
            }
        }
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

double rawBulkSeconds(RawClient& client, std::vector<uint8_t>& destination, size_t chunk) {
    auto start = std::chrono::steady_clock::now();
    client.send("BENCH_BLOCK?");
    long count = client.receive(destination.data(), destination.size(), chunk);
    double seconds = secondsSince(start);
    return count >= static_cast<long>(kBulkBytes) ? seconds : -1;
}

double linkBulkSeconds(corvix::NetworkLink& link, std::vector<uint8_t>& destination) {
    auto start = std::chrono::steady_clock::now();
    link.WriteString("BENCH_BLOCK?");
    long announced = 0;
    link.ReadDefiniteLengthHeader(announced);
    int count = link.ReadBinary(destination.data(), static_cast<int>(destination.size()));
    double seconds = secondsSince(start);
    return count >= static_cast<int>(kBulkBytes) ? seconds : -1;
}

void BM_NetworkLinkReadBinary(benchmark::State& state) {
    const auto chunk = static_cast<size_t>(state.range(0));
    BulkInstrument instrument;
    std::vector<uint8_t> linkDestination(kBulkBytes + 64);
    std::vector<uint8_t> rawDestination(kBulkBytes + 64);
    PairedRuns runs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The simulator serves one connection at a time, as the instrument does; each
            // connects, and switches headers off, before its clock starts.
            double rawSeconds = -1;
            {
                RawClient raw(instrument.server.port());
                raw.send("CHDR OFF");
                rawSeconds = rawBulkSeconds(raw, rawDestination, chunk);
            }
            double linkSeconds = -1;
            {
                corvix::NetworkLink link(instrument.address());
                link.setReceiveChunk(static_cast<int>(chunk));
                link.SetTimeout(30.0f);
                link.WriteString("CHDR OFF");
                linkSeconds = linkBulkSeconds(link, linkDestination);
            }
            if (rawSeconds < 0 || linkSeconds < 0) {
                state.SkipWithError(rawSeconds < 0 ? "a raw read came short"
                                                   : "a read through the link came short");
                return;
            }
            runs.add(linkSeconds, rawSeconds);
        }
        state.SetIterationTime(runs.programMedian());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBulkBytes));
    state.counters["ratio_to_raw"] = runs.ratio(PairedRuns::Ratio::Speed);
    runs.report({"64 MiB block read, " + std::to_string(chunk) + " B chunks", "NetworkLink",
                 "raw client, same simulator", PairedRuns::Ratio::Speed, 0});
}
BENCHMARK(BM_NetworkLinkReadBinary)
    ->Arg(512)
    ->Arg(64 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

double rawQuerySeconds(RawClient& client) {
    uint8_t reply[80];
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueries; ++i) {
        if (!client.send("*OPC?") || client.receive(reply, sizeof reply, sizeof reply) <= 0) {
            return -1;
        }
    }
    return secondsSince(start) / kQueries;
}

double linkQuerySeconds(corvix::NetworkLink& link) {
    char reply[80];
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueries; ++i) {
        if (link.WriteString("*OPC?") != 1 || link.ReadString(reply, 79) != 1) {
            return -1;
        }
    }
    return secondsSince(start) / kQueries;
}

// Round trips of the link and the raw client to the same peer, in turns. Each connects and
// makes one round trip before its clock starts.
void measureQueries(benchmark::State& state, uint16_t port, const std::string& figure,
                    const std::string& baseline, double target) {
    PairedRuns runs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double rawSeconds = -1;
            {
                RawClient raw(port);
                uint8_t reply[80];
                raw.send("*OPC?");
                raw.receive(reply, sizeof reply, sizeof reply);
                rawSeconds = rawQuerySeconds(raw);
            }
            double linkSeconds = -1;
            {
                corvix::NetworkLink link("127.0.0.1:" + std::to_string(port));
                char reply[80];
                link.WriteString("*OPC?");
                link.ReadString(reply, 79);
                linkSeconds = linkQuerySeconds(link);
            }
            if (rawSeconds < 0 || linkSeconds < 0) {
                state.SkipWithError(rawSeconds < 0 ? "a raw round trip failed"
                                                   : "a round trip through the link failed");
                return;
            }
            runs.add(linkSeconds, rawSeconds);
        }
        state.SetIterationTime(runs.programMedian() * kQueries);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["ratio_to_raw"] = runs.ratio(PairedRuns::Ratio::Speed);
    runs.report({figure, "NetworkLink", baseline, PairedRuns::Ratio::Speed, target, "us", 1e6});
}

void BM_NetworkLinkQuery(benchmark::State& state) {
    BulkInstrument instrument;
    measureQueries(state, instrument.server.port(), "query round trip (*OPC?)",
                   "raw client, same simulator", 0.95);
}
BENCHMARK(BM_NetworkLinkQuery)->UseManualTime()->Iterations(1);

void BM_NetworkLinkQueryEchoPeer(benchmark::State& state) {
    EchoPeer peer;
    measureQueries(state, peer.port(), "query round trip, minimal echo peer",
                   "raw client, same echo peer", 0);
}
BENCHMARK(BM_NetworkLinkQueryEchoPeer)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
