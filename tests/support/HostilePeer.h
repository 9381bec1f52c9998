// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvix::sim {
class Engine;
}

namespace corvix::test {

// An instrument on the network port that answers chosen messages with crafted replies, so that
// a client meets broken firmware and hostile peers for real. Every other message is answered by
// corvix-sim's engine, so identification and the ordinary steps of an operation go through.
// Serves one client at a time on a thread of its own until it is destroyed.
class HostilePeer {
public:
    // One block of a crafted reply: the header's length and flags need not match its data.
    struct Block {
        std::string data;
        long declaredLength = -1;  // -1: the data's own length; any 32-bit value is sent as is
        bool endOfMessage = true;
        int sequenceShift = 0;  // added to the request's sequence number (wrapping 255 to 1)
    };
    // What the peer does once a crafted reply has gone out.
    enum class After {
        Answer,   // goes on answering
        Trickle,  // sends a block declaring 1 MiB, a byte every 200 ms, never ending it
        Endless,  // sends blocks without the end-of-message flag for as long as they are read
        HangUp,   // closes the connection and never answers anyone again
    };
    struct Rule {
        std::string trigger;  // a message that contains this text gets the reply below
        // The blocks to send, given the reply the engine would have sent (empty: none).
        std::function<std::vector<Block>(const std::string& natural)> reply;
        After after = After::Answer;
    };

    explicit HostilePeer(std::vector<Rule> rules, const std::string& preset = "classic",
                         bool staleBlocks = false);
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    // "net:127.0.0.1:PORT".
    std::string resource() const;

private:
    struct Connection;

    void run();
    void serve(int socket);

    std::vector<Rule> m_rules;
    std::unique_ptr<sim::Engine> m_engine;
    bool m_staleBlocks;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_mute{false};
    std::thread m_thread;
};

}  // namespace corvix::test
