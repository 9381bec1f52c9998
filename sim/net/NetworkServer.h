// SPDX-License-Identifier: MIT
#pragma once

#include "io/FaultPlan.h"
#include "io/UniqueFd.h"
#include "io/WakeEvent.h"
#include "net/NetworkOptions.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace corvix::sim {

class Engine;

// The instrument's network port: a TCP server that serves one client at a time, the next as
// soon as the previous one has left, on a thread of its own.
class NetworkServer {
public:
    explicit NetworkServer(Engine& engine, NetworkOptions options = {});
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // Binds, listens and starts serving; throws std::system_error when the address is taken
    // or cannot be used. A server started again listens on the port it had, as an instrument
    // switched off and on keeps its address.
    void start();
    // Stops serving and closes the port: a client then finds nobody listening.
    void stop();

    // The port listened on, known after start() (the chosen one when port 0 was asked for).
    std::uint16_t port() const { return port_; }
    const std::string& bindAddress() const { return options_.bindAddress; }
    void setFaults(const Faults& faults) { faults_.set(faults); }
    int clientsServed() const { return clientsServed_.load(); }

private:
    void listen();
    void run();

    Engine& engine_;
    NetworkOptions options_;
    FaultPlan faults_;
    WakeEvent stop_;
    UniqueFd listener_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    std::atomic<int> clientsServed_{0};
};

}  // namespace corvix::sim
