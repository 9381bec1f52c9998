// SPDX-License-Identifier: MIT
#include "sim/RawTcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace corvix::sim::test {

namespace {

// The result is clamped at 0 because poll treats a negative timeout as "wait forever". With 0, an
// expired deadline returns at once.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// The client connects to the loopback address at the given port and throws if the socket or the
// connection fails.
RawTcpClient::RawTcpClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to the simulator");
    }
    // TCP_NODELAY sends small headers right away instead of holding them back to merge with later
    // data.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawTcpClient::~RawTcpClient() {
    close();
}

// fd_ is reset to -1 so that a later close or the destructor does not close the descriptor again.
void RawTcpClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void RawTcpClient::sendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE.
        // Partial sends are resumed, and a failure stops the loop silently.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void RawTcpClient::sendBlock(std::uint8_t flags, std::uint8_t sequence, std::string_view data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    // The eight header bytes are flags, 1, sequence, 0, then the length most significant byte
    // first. For 300 bytes (0x0000012C) the length bytes are 0, 0, 1, 0x2C. Sizes above 32 bits
    // are cut to their low 32.
    std::string wire = {static_cast<char>(flags),        1,
                        static_cast<char>(sequence),     0,
                        static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                        static_cast<char>(length >> 8),  static_cast<char>(length)};
    wire += data;
    sendRaw(wire);
}

void RawTcpClient::sendMessage(std::uint8_t sequence, std::string_view text) {
    sendBlock(0x81, sequence, text);
}

// One byte is sent as TCP urgent data. The result of send is not checked.
void RawTcpClient::sendUrgent(char byte) {
    ::send(fd_, &byte, 1, MSG_OOB | MSG_NOSIGNAL);
}

std::string RawTcpClient::readBytes(std::size_t count, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    // Each recv asks for no more than is still missing, so bytes of a following block stay in the
    // socket.
    while (bytes.size() < count) {
        pollfd entry{fd_, POLLIN, 0};
        // One deadline covers every pass, so timeoutMs bounds the whole read.
        if (::poll(&entry, 1, remainingMs(deadline)) <= 0) {
            break;
        }
        char buffer[4096];
        const std::size_t wanted = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = ::recv(fd_, buffer, wanted, 0);
        // recv returns 0 when the peer has closed. That, like an error, ends the read short.
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::optional<WireBlock> RawTcpClient::readBlock(int timeoutMs) {
    // Header and body each get the full timeoutMs, so one block can take up to twice that.
    const std::string header = readBytes(8, timeoutMs);
    if (header.size() != 8) {
        return std::nullopt;
    }
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(header[i]); };
    // Bytes 4 to 7 form the length, most significant first. For example, 00 00 01 2C gives 300.
    const std::uint32_t length = (std::uint32_t{byte(4)} << 24) | (std::uint32_t{byte(5)} << 16) |
                                 (std::uint32_t{byte(6)} << 8) | std::uint32_t{byte(7)};
    // Byte 1 is kept as the version. Byte 3 is read but not kept.
    WireBlock block{byte(0), byte(1), byte(2), readBytes(length, timeoutMs)};
    // A short body yields nullopt. The header and partial body already taken from the socket are
    // lost.
    if (block.data.size() != length) {
        return std::nullopt;
    }
    return block;
}

std::optional<char> RawTcpClient::readUrgent(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // POLLPRI signals that urgent data is waiting.
        pollfd entry{fd_, POLLPRI, 0};
        if (::poll(&entry, 1, remainingMs(deadline)) <= 0) {
            return std::nullopt;
        }
        char byte = 0;
        if (::recv(fd_, &byte, 1, MSG_OOB) == 1) {
            return byte;
        }
        // EAGAIN, EWOULDBLOCK and EINVAL mean no urgent byte could be taken yet, so the loop polls
        // again until the deadline. Any other error gives nullopt.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINVAL) {
            return std::nullopt;
        }
    }
}

bool RawTcpClient::closedByPeer(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, remainingMs(deadline)) <= 0) {
            return false;
        }
        char buffer[4096];
        // Data that still arrives is read and thrown away. Only recv returning 0 or an error
        // counts as closed. A poll timeout or poll error returns false.
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return true;
        }
    }
}

}  // namespace corvix::sim::test
