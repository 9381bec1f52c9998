// SPDX-License-Identifier: MIT
#include "comm/PtyPeer.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace corvix::test {

// The terminal end is switched to raw mode before any link opens it, so the bytes the peer writes
// arrive unchanged and no line editing applies until the link sets its own line.
PtyPeer::PtyPeer() {
    char name[128] = {};
    if (::openpty(&m_master, &m_terminal, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    m_path = name;
    termios raw = lineSettings();
    ::cfmakeraw(&raw);
    ::tcsetattr(m_terminal, TCSANOW, &raw);
}

PtyPeer::~PtyPeer() {
    ::close(m_terminal);
    ::close(m_master);
}

// Writes until every byte is accepted, advancing the view past each partial write. It then polls
// queued() once a millisecond for at most kPatienceMs rounds. For example, with 5 bytes already
// waiting and 6 sent, it waits for 11. If the count stays short, for instance because the link
// reads first, it returns anyway once the rounds run out.
void PtyPeer::send(std::string_view bytes) {
    size_t expected = static_cast<size_t>(queued()) + bytes.size();
    while (!bytes.empty()) {
        ssize_t written = ::write(m_master, bytes.data(), bytes.size());
        if (written <= 0) {
            throw std::runtime_error("pseudo-terminal write failed");
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    // The terminal side receives through a kernel work queue: wait until the bytes landed.
    for (int waited = 0; static_cast<size_t>(queued()) < expected && waited < kPatienceMs;
         ++waited) {
        ::usleep(1000);
    }
}

// Each round waits up to kPatienceMs for input and reads at most the bytes still missing, so bytes
// beyond count stay queued for the next call. A poll timeout or a failed read ends the loop early
// with what arrived.
std::string PtyPeer::receive(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        pollfd watch{m_master, POLLIN, 0};
        if (::poll(&watch, 1, kPatienceMs) <= 0) {
            break;
        }
        char chunk[4096];
        ssize_t got = ::read(m_master, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

// FIONREAD on the terminal end counts bytes the peer wrote that the link has not yet read. If the
// ioctl fails, count keeps 0.
int PtyPeer::queued() const {
    int count = 0;
    ::ioctl(m_terminal, FIONREAD, &count);
    return count;
}

// Read from the terminal end, so it shows what the link applied with tcsetattr. If tcgetattr
// fails, the result stays zero-filled.
termios PtyPeer::lineSettings() const {
    termios settings{};
    ::tcgetattr(m_terminal, &settings);
    return settings;
}

}  // namespace corvix::test
