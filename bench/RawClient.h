// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvix::bench {

constexpr size_t kHeader = 8;
constexpr uint8_t kData = 0x80;
constexpr uint8_t kEndOfMessage = 0x01;

int connectTo(uint16_t port);
bool sendAll(int fd, const char* data, size_t length);
bool receiveAll(int fd, uint8_t* into, size_t length, size_t chunk);
uint32_t blockLength(const uint8_t* header);
// A message of one block: the instrument's 8-byte header and the payload.
std::string framed(uint8_t flags, std::string_view payload);

// What a programmer would write against the instrument's protocol with plain sockets: one send
// of header and command, then headers and block data read straight into the caller's buffer.
class RawClient {
public:
    explicit RawClient(uint16_t port) : m_fd(connectTo(port)) {}
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(std::string_view command) { return sendWire(framed(kData | kEndOfMessage, command)); }
    // Bytes already framed, as another client sent them.
    bool sendWire(std::string_view wire) { return sendAll(m_fd, wire.data(), wire.size()); }
    // The reply's data up to its end-of-message block; the count of bytes, or -1.
    long receive(uint8_t* into, size_t capacity, size_t chunk);

private:
    int m_fd;
};

}  // namespace corvix::bench
