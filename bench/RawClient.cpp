// SPDX-License-Identifier: MIT
#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace corvix::bench {

int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int one = 1;
    // This turns off Nagle's algorithm, so each small framed command leaves at once instead of
    // waiting to be coalesced.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        // The call loops because send may write only part of the data; MSG_NOSIGNAL makes a closed
        // peer return an error instead of raising SIGPIPE.
        ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, uint8_t* into, size_t length, size_t chunk) {
    while (length > 0) {
        // No single read takes more than chunk bytes; a closed connection (0) or an error gives
        // false and leaves the buffer partly filled.
        ssize_t got = ::recv(fd, into, std::min(length, chunk), 0);
        if (got <= 0) {
            return false;
        }
        into += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

uint32_t blockLength(const uint8_t* header) {
    // Bytes 4 to 7 hold a big-endian length, so 00 00 01 00 gives 256.
    return (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) | (uint32_t{header[6]} << 8) |
           header[7];
}

std::string framed(uint8_t flags, std::string_view payload) {
    std::string wire(kHeader, '\0');
    wire[0] = static_cast<char>(flags);
    // Bytes 2 and 3 stay zero; a 5-byte payload gets 0, 0, 0, 5 in bytes 4 to 7.
    wire[1] = 1;
    const auto length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        wire[4 + static_cast<size_t>(i)] = static_cast<char>(length >> (24 - 8 * i));
    }
    return wire.append(payload);
}

RawClient::~RawClient() {
    ::close(m_fd);
}

long RawClient::receive(uint8_t* into, size_t capacity, size_t chunk) {
    size_t total = 0;
    for (;;) {
        uint8_t header[kHeader];
        if (!receiveAll(m_fd, header, kHeader, kHeader)) {
            return -1;
        }
        const uint32_t length = blockLength(header);
        // Each block's data goes right after the previous block's; the check against capacity -
        // total rejects a block that would overflow the buffer.
        if (length > capacity - total || !receiveAll(m_fd, into + total, length, chunk)) {
            return -1;
        }
        total += length;
        // Blocks of 100 and 50 bytes, with the flag only on the second, return 150.
        if (header[0] & kEndOfMessage) {
            return static_cast<long>(total);
        }
    }
}

}  // namespace corvix::bench
