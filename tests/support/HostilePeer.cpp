// SPDX-License-Identifier: MIT
#include "support/HostilePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/Engine.h"

namespace corvix::test {

namespace {

// Each frame starts with an 8-byte header: flags in byte 0, the sequence in byte 2, and the data
// length, big-endian, in bytes 4 to 7.
constexpr int kHeaderSize = 8;
constexpr uint8_t kData = 0x80;
constexpr uint8_t kEndOfMessage = 0x01;
constexpr uint8_t kClear = 0x10;
constexpr uint8_t kSerialPoll = 0x04;
// Every wait polls in steps of this length, so a stop request is noticed within one step.
constexpr int kPollMs = 50;
// trickle announces this length but then sends one byte per kTrickleStep.
constexpr long kTrickleLength = 1 << 20;
constexpr auto kTrickleStep = std::chrono::milliseconds(200);
constexpr size_t kEndlessBlock = 64 * 1024;

// Moves a sequence number within 1 to 255, wrapping around and leaving 0 as it is: shifted(255, 1)
// gives 1, and shifted(1, -1) gives 255. C++ % keeps the sign of its left side, hence the
// correction for negative shifts.
uint8_t shifted(uint8_t sequence, int shift) {
    if (sequence == 0) {
        return 0;
    }
    int value = (sequence - 1 + shift) % 255;
    return static_cast<uint8_t>((value < 0 ? value + 255 : value) + 1);
}

// Writes the length big-endian: 300 gives the bytes 0, 0, 1, 44.
std::string header(uint8_t flags, uint8_t sequence, uint32_t length) {
    std::string bytes(kHeaderSize, '\0');
    bytes[0] = static_cast<char>(kData | flags);
    bytes[1] = 1;
    bytes[2] = static_cast<char>(sequence);
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<char>(length >> (24 - 8 * i));
    }
    return bytes;
}

}  // namespace

// One client, from its first header to its leaving.
struct HostilePeer::Connection {
    // The peer whose rules, engine and flags the connection reads, and whose m_mute it sets.
    HostilePeer& peer;
    int socket;

    // False once the client left or the peer is stopping.
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // The poll step lets a stop request end even a blocked send; MSG_NOSIGNAL keeps a
            // departed client from raising SIGPIPE.
            pollfd entry{socket, POLLOUT, 0};
            if (peer.m_stop || ::poll(&entry, 1, kPollMs) < 0) {
                return false;
            }
            if (entry.revents & (POLLERR | POLLHUP)) {
                return false;
            }
            if (entry.revents & POLLOUT) {
                ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) {
                    return false;
                }
                sent += static_cast<size_t>(n);
            }
        }
        return true;
    }

    // Reads exactly size bytes; false when the client left or the peer is stopping.
    bool receive(std::string& into, size_t size) {
        into.resize(size);
        size_t got = 0;
        while (got < size) {
            pollfd entry{socket, POLLIN, 0};
            if (peer.m_stop || ::poll(&entry, 1, kPollMs) < 0) {
                return false;
            }
            // A poll timeout just loops, so a silent client is waited for until it sends, leaves
            // or the peer stops.
            if (entry.revents == 0) {
                continue;
            }
            ssize_t n = ::recv(socket, into.data() + got, size - got, 0);
            if (n <= 0) {
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }

    // A negative declaredLength uses the true data size; otherwise the header claims the given
    // length whatever data follows, and sequenceShift can make the sequence differ from the
    // request's.
    bool block(const Block& piece, uint8_t sequence) {
        auto length = static_cast<uint32_t>(
            piece.declaredLength < 0 ? static_cast<long>(piece.data.size()) : piece.declaredLength);
        return send(header(piece.endOfMessage ? kEndOfMessage : 0,
                           shifted(sequence, piece.sequenceShift), length) +
                    piece.data);
    }

    // Claims a long block, then sends one '7' per step until the client leaves or the peer stops;
    // the connection always ends afterwards.
    bool trickle(uint8_t sequence) {
        if (!send(header(0, sequence, kTrickleLength))) {
            return false;
        }
        while (send("7")) {
            std::this_thread::sleep_for(kTrickleStep);
        }
        return false;
    }

    // Sends blocks of 'A' that never end the message, until sending fails.
    bool endless(uint8_t sequence) {
        while (block({std::string(kEndlessBlock, 'A'), -1, false}, sequence)) {
        }
        return false;
    }

    // Answers one whole message; false when the connection is to end.
    bool answer(const std::string& message, uint8_t sequence) {
        // A muted peer reads messages but answers none.
        if (peer.m_mute) {
            return true;
        }
        // The engine runs every message even when a rule replaces its reply, so its state still
        // changes; the first rule whose trigger occurs in the message wins.
        std::string natural = peer.m_engine->execute(message, sim::Port::Network);
        const Rule* rule = nullptr;
        for (const Rule& candidate : peer.m_rules) {
            if (message.find(candidate.trigger) != std::string::npos) {
                rule = &candidate;
                break;
            }
        }
        std::vector<Block> blocks;
        if (rule) {
            blocks = rule->reply(natural);
        } else if (!natural.empty()) {
            blocks = {{natural}};
        }
        // With staleBlocks, an extra complete "STALE" reply goes before the real one for each
        // answered message with a non-zero sequence.
        if (!blocks.empty() && peer.m_staleBlocks && sequence != 0 &&
            !block({"STALE\n", -1, true, -1}, sequence)) {
            return false;
        }
        for (const Block& piece : blocks) {
            if (!block(piece, sequence)) {
                return false;
            }
        }
        // HangUp mutes the peer for all later connections too, not just this one.
        switch (rule ? rule->after : After::Answer) {
            case After::Answer:
                return true;
            case After::Trickle:
                return trickle(sequence);
            case After::Endless:
                return endless(sequence);
            case After::HangUp:
                peer.m_mute = true;
                return false;
        }
        return true;
    }

    void serve() {
        std::string message;
        std::string head;
        std::string data;
        // Each header is followed by its length in data, which is read even for clear and serial
        // poll frames, so the framing stays in step.
        while (receive(head, kHeaderSize)) {
            auto flags = static_cast<uint8_t>(head[0]);
            auto sequence = static_cast<uint8_t>(head[2]);
            uint32_t length = 0;
            for (int i = 4; i < 8; ++i) {
                length = length << 8 | static_cast<uint8_t>(head[i]);
            }
            if (!receive(data, length)) {
                return;
            }
            // A clear frame discards the partial message.
            if (flags & kClear) {
                message.clear();
                continue;
            }
            if (flags & kSerialPoll) {
                // A serial poll is answered with one zero byte unless the peer is muted.
                if (!peer.m_mute && !block({std::string(1, '\0')}, sequence)) {
                    return;
                }
                continue;
            }
            message += data;
            if (flags & kEndOfMessage) {
                // swap empties message for the next request while answer gets the whole text.
                std::string whole;
                whole.swap(message);
                if (!answer(whole, sequence)) {
                    return;
                }
            }
        }
    }
};

// The listener binds the loopback address on port 0 so the system picks a free port, which
// getsockname reads back; m_port is set only when all three steps succeed.
HostilePeer::HostilePeer(std::vector<Rule> rules, const std::string& preset, bool staleBlocks)
    : m_rules(std::move(rules)),
      m_engine(std::make_unique<sim::Engine>(*sim::Preset::find(preset))),
      m_staleBlocks(staleBlocks) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::listen(m_listener, 4) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        m_port = ntohs(address.sin_port);
    }
    // The thread starts last, once the listener is ready.
    m_thread = std::thread([this] { run(); });
}

// m_stop is set before join: the serving loops check it at every poll step, so the thread ends
// within one poll or trickle step.
HostilePeer::~HostilePeer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string HostilePeer::resource() const {
    return "net:127.0.0.1:" + std::to_string(m_port);
}

// Clients are served one at a time on this thread; a second client waits in the listen queue until
// the first leaves.
void HostilePeer::run() {
    while (!m_stop) {
        pollfd entry{m_listener, POLLIN, 0};
        if (::poll(&entry, 1, kPollMs) <= 0) {
            continue;
        }
        int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            serve(client);
            ::close(client);
        }
    }
}

// Each accepted socket gets a fresh Connection, so a partial message never carries over between
// clients.
void HostilePeer::serve(int socket) {
    Connection{*this, socket}.serve();
}

}  // namespace corvix::test
