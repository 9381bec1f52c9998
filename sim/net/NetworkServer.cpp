// SPDX-License-Identifier: MIT
#include "net/NetworkServer.h"

#include "net/NetworkConnection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace corvix::sim {

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// AI_NUMERICSERV skips a service-name lookup, since the port is passed as digits; listen() uses
// only the first result.
AddressList resolve(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result);
    if (status != 0) {
        throw std::runtime_error("cannot resolve " + host + ": " + ::gai_strerror(status));
    }
    return {result, &freeaddrinfo};
}

// Reads the port back from the socket, which is how a bind to port 0 learns the port the system
// chose.
std::uint16_t boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace

NetworkServer::NetworkServer(Engine& engine, NetworkOptions options)
    : engine_(engine), options_(std::move(options)), faults_(options_.faults) {}

NetworkServer::~NetworkServer() {
    stop();
}

// Clearing first lets a stopped server serve again; listen() runs on the caller's thread, so its
// exceptions reach the caller before any thread starts.
void NetworkServer::start() {
    stop_.clear();
    listen();
    thread_ = std::thread([this] { run(); });
}

// Signalling before the join wakes run() and any connection's poll at once; the listener closes
// only after the thread has ended.
void NetworkServer::stop() {
    stop_.signal();
    if (thread_.joinable()) {
        thread_.join();
    }
    listener_.reset();
}

void NetworkServer::listen() {
    const AddressList address = resolve(options_.bindAddress, options_.port);
    const std::string where = options_.bindAddress + ":" + std::to_string(options_.port);
    listener_.reset(
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol));
    if (!listener_.valid()) {
        throw std::system_error(errno, std::generic_category(), "socket");
    }
    const int on = 1;
    ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener_.get(), address->ai_addr, address->ai_addrlen) != 0) {
        throw std::system_error(errno, std::generic_category(), "bind " + where);
    }
    // Clients arriving while another is served wait in a backlog of 8.
    if (::listen(listener_.get(), 8) != 0) {
        throw std::system_error(errno, std::generic_category(), "listen " + where);
    }
    port_ = boundPort(listener_.get());
    // Stored back so that a restart after binding port 0 binds the same port again.
    options_.port = port_;
}

void NetworkServer::run() {
    while (true) {
        pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        // No time-out: only a new client or the stop event wakes the loop.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client.valid()) {
            continue;
        }
        const int on = 1;
        ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // serve() runs on this thread, so no new client is accepted until the current one leaves;
        // a connection ended by stop is counted too.
        NetworkConnection(std::move(client), engine_, faults_, options_.numberedReplies, stop_)
            .serve();
        ++clientsServed_;
    }
}

}  // namespace corvix::sim
