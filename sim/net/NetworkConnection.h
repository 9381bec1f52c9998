// SPDX-License-Identifier: MIT
#pragma once

#include "io/FaultPlan.h"
#include "io/ReplyQueue.h"
#include "io/UniqueFd.h"
#include "io/WakeEvent.h"
#include "net/BlockHeader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvix::sim {

class Engine;

// One client of the network port, served from connection to disconnection.
class NetworkConnection {
public:
    NetworkConnection(UniqueFd socket, Engine& engine, FaultPlan& faults, bool numberedReplies,
                      const WakeEvent& stop);

    // Returns when the client leaves, when it breaks the protocol, or when the server stops.
    void serve();

private:
    void receive();
    void processBlocks();
    void handleBlock(const BlockHeader& header, std::string_view data);
    void answerUrgentPoll();
    void sendDueReplies();
    void announceServiceRequest();
    void sendReply(const PendingReply& reply);
    void transmit(std::string_view wire);
    void transmitNow(std::string_view wire);
    bool sendAll(std::string_view bytes);
    std::uint8_t replySequence(std::uint8_t request) const;

    UniqueFd socket_;
    Engine& engine_;
    FaultPlan& faults_;
    bool numbered_;
    const WakeEvent& stop_;
    bool open_ = true;
    std::string input_;
    std::size_t inputStart_ = 0;
    std::string message_;
    ReplyQueue replies_;
    std::uint8_t lastSequence_ = 0;
    std::size_t bytesSent_ = 0;
};

}  // namespace corvix::sim
