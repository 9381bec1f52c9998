// SPDX-License-Identifier: MIT
// The network link against raw loopback TCP of the same sizes, measured in one run:
//   bulk:  ReadBinary of a 64 MiB block from the simulator / a recv loop over loopback
//   query: "*OPC?" round trips through the link / a raw ping-pong of the same byte counts
// Each link benchmark reports ratio_to_raw (1.0 = as fast as raw TCP).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "comm/NetworkLink.h"
#include "engine/CommandContext.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "net/NetworkServer.h"

namespace {

constexpr size_t kBulkBytes = 64u << 20;

// A loopback listener on a free port.
int listenOnFreePort(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(fd, 1);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void sendAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        data += sent;
        length -= static_cast<size_t>(sent);
    }
}

// Seconds for a raw recv loop to take kBulkBytes in reads of chunk bytes.
double rawBulkSeconds(size_t chunk) {
    uint16_t port = 0;
    int listener = listenOnFreePort(port);
    std::thread server([listener] {
        int peer = ::accept(listener, nullptr, nullptr);
        std::string data(kBulkBytes, 'x');
        sendAll(peer, data.data(), data.size());
        ::close(peer);
    });
    int fd = connectTo(port);
    std::vector<char> buffer(chunk);
    auto start = std::chrono::steady_clock::now();
    size_t total = 0;
    while (total < kBulkBytes) {
        ssize_t got = ::recv(fd, buffer.data(), chunk, 0);
        if (got <= 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    server.join();
    ::close(listener);
    return seconds;
}

// Seconds per round trip of a raw ping-pong with the byte counts of "*OPC?" and its reply.
double rawRoundTripSeconds(int rounds) {
    uint16_t port = 0;
    int listener = listenOnFreePort(port);
    constexpr size_t kRequest = 8 + 5;
    constexpr size_t kReply = 8 + 2;
    std::thread server([listener, rounds] {
        int peer = ::accept(listener, nullptr, nullptr);
        int one = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char request[kRequest];
        char reply[kReply] = {};
        for (int i = 0; i < rounds; ++i) {
            size_t got = 0;
            while (got < kRequest) {
                ssize_t n = ::recv(peer, request + got, kRequest - got, 0);
                if (n <= 0) {
                    ::close(peer);
                    return;
                }
                got += static_cast<size_t>(n);
            }
            sendAll(peer, reply, kReply);
        }
        ::close(peer);
    });
    int fd = connectTo(port);
    char request[kRequest] = {};
    char reply[kReply];
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        sendAll(fd, request, kRequest);
        size_t got = 0;
        while (got < kReply) {
            ssize_t n = ::recv(fd, reply + got, kReply - got, 0);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    server.join();
    ::close(listener);
    return seconds / rounds;
}

template <typename Measure>
double bestOf(int runs, Measure measure) {
    double best = measure();
    for (int i = 1; i < runs; ++i) {
        best = std::min(best, measure());
    }
    return best;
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

void BM_RawLoopbackBulk(benchmark::State& state) {
    size_t chunk = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.SetIterationTime(rawBulkSeconds(chunk));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBulkBytes));
}
BENCHMARK(BM_RawLoopbackBulk)
    ->Arg(512)
    ->Arg(64 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_NetworkLinkReadBinary(benchmark::State& state) {
    BulkInstrument instrument;
    corvix::NetworkLink link(instrument.address());
    link.setReceiveChunk(static_cast<int>(state.range(0)));
    link.SetTimeout(30.0f);
    link.WriteString("CHDR OFF");
    std::vector<uint8_t> buffer(kBulkBytes + 64);
    double raw = bestOf(3, [] { return rawBulkSeconds(64 * 1024); });
    double linkSeconds = 0;
    for (auto _ : state) {
        link.WriteString("BENCH_BLOCK?");
        // Timed from the block's header on, so the simulator's building of the reply is
        // not counted: both sides then measure a sender with its bytes ready.
        long announced = 0;
        link.ReadDefiniteLengthHeader(announced);
        auto start = std::chrono::steady_clock::now();
        int count = link.ReadBinary(buffer.data(), static_cast<int>(buffer.size()));
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (count < static_cast<int>(kBulkBytes)) {
            state.SkipWithError("short read");
            return;
        }
        linkSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBulkBytes));
    state.counters["ratio_to_raw"] = raw / (linkSeconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NetworkLinkReadBinary)
    ->Arg(512)
    ->Arg(64 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_RawRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(rawRoundTripSeconds(2000) * 2000);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_RawRoundTrip)->UseManualTime()->Iterations(3);

void BM_NetworkLinkQuery(benchmark::State& state) {
    BulkInstrument instrument;
    corvix::NetworkLink link(instrument.address());
    link.WriteString("CHDR OFF");
    double raw = bestOf(3, [] { return rawRoundTripSeconds(2000); });
    char reply[80];
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) {
            link.WriteString("*OPC?");
            link.ReadString(reply, 79);
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    state.counters["ratio_to_raw"] =
        raw / (total / static_cast<double>(state.iterations()) / 2000.0);
}
BENCHMARK(BM_NetworkLinkQuery)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
