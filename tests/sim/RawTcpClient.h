// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim::test {

// One block as it came off the wire.
struct WireBlock {
    std::uint8_t flags = 0;
    std::uint8_t version = 0;
    std::uint8_t sequence = 0;
    std::string data;
};

// A deliberately plain TCP client that writes and reads raw header blocks, so the simulator is
// checked against the wire format itself rather than against another implementation of it.
class RawTcpClient {
public:
    static constexpr int kTimeoutMs = 5000;

    explicit RawTcpClient(std::uint16_t port);
    ~RawTcpClient();
    RawTcpClient(const RawTcpClient&) = delete;
    RawTcpClient& operator=(const RawTcpClient&) = delete;

    void sendRaw(std::string_view bytes);
    void sendBlock(std::uint8_t flags, std::uint8_t sequence, std::string_view data);
    // A complete message: one block with the data and end-of-message flags.
    void sendMessage(std::uint8_t sequence, std::string_view text);
    void sendUrgent(char byte);

    // Exactly count bytes, or fewer when the connection closes or the time runs out.
    std::string readBytes(std::size_t count, int timeoutMs = kTimeoutMs);
    std::optional<WireBlock> readBlock(int timeoutMs = kTimeoutMs);
    std::optional<char> readUrgent(int timeoutMs = kTimeoutMs);
    // True when the peer closes the connection within the time.
    bool closedByPeer(int timeoutMs = kTimeoutMs);
    void close();

private:
    int fd_ = -1;
};

}  // namespace corvix::sim::test
