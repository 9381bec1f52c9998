// SPDX-License-Identifier: MIT
#include "sim/PtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace corvix::sim::test {

PtyClient::PtyClient(const std::string& path) {
    // O_NOCTTY stops the terminal from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // tcgetattr fails for a path that is not a terminal, so such a path throws too. cfmakeraw then
    // turns off echo, line editing and character translation so bytes pass as sent.
    termios settings{};
    if (fd_ < 0 || ::tcgetattr(fd_, &settings) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    ::cfmakeraw(&settings);
    ::tcsetattr(fd_, TCSANOW, &settings);
}

PtyClient::~PtyClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PtyClient::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Short writes are resumed from where they stopped. An error or zero return ends the loop
        // silently, dropping the rest.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// One byte is read per poll, so the call never takes more than count bytes. Anything beyond stays
// for the next read.
std::string PtyClient::read(std::size_t count, int timeoutMs) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text.size() < count) {
        // The remaining time is worked out again for each byte, so timeoutMs bounds the whole call
        // rather than each byte.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd_, POLLIN, 0};
        // An expired deadline, a poll timeout or a poll error ends the loop and returns whatever
        // arrived.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        if (::read(fd_, &c, 1) != 1) {
            break;
        }
        text += c;
    }
    return text;
}

std::string PtyClient::readUntil(std::string_view terminator, int timeoutMs) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // An empty terminator matches at once and returns empty text. Otherwise the returned text
    // includes the terminator, or is partial if time ran out.
    while (!text.ends_with(terminator)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative remaining time is clamped to 0. read then returns nothing at once, which ends
        // the loop.
        const std::string next = read(1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (next.empty()) {
            break;
        }
        text += next;
    }
    return text;
}

}  // namespace corvix::sim::test
