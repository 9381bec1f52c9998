// SPDX-License-Identifier: MIT
#pragma once

#include "io/FaultPlan.h"
#include "io/ReplyQueue.h"
#include "io/UniqueFd.h"
#include "io/WakeEvent.h"
#include "serial/SerialDecoder.h"

#include <string>
#include <string_view>
#include <thread>

namespace corvix::sim {

class Engine;

// The instrument's RS232 port on a pseudo-terminal: a client opens devicePath() as it would
// open a serial port. Served on a thread of its own.
class SerialServer {
public:
    explicit SerialServer(Engine& engine, const Faults& faults = {});
    ~SerialServer();
    SerialServer(const SerialServer&) = delete;
    SerialServer& operator=(const SerialServer&) = delete;

    // Creates the pseudo-terminal and starts serving; throws std::system_error on failure.
    void start();
    void stop();

    // "/dev/pts/K", known after start().
    const std::string& devicePath() const { return path_; }
    void setFaults(const Faults& faults) { faults_.set(faults); }

private:
    void openTerminal();
    void run();
    void receive();
    void handle(const SerialEvent& event);
    void sendDueReplies();
    void write(std::string_view bytes);

    Engine& engine_;
    FaultPlan faults_;
    WakeEvent stop_;
    UniqueFd master_;
    UniqueFd keepOpen_;
    std::string path_;
    SerialDecoder decoder_;
    ReplyQueue replies_;
    std::thread thread_;
};

}  // namespace corvix::sim
