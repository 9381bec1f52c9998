// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace corvix::test {

// The far end of a pseudo-terminal standing in for an instrument on a serial line: the link
// opens path() as its port, the test talks and listens on the other side.
class PtyPeer {
public:
    static constexpr int kPatienceMs = 5000;

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& path() const { return m_path; }

    // Sends bytes and returns once they wait in the port's receive queue, so that a purge
    // that follows surely meets them.
    void send(std::string_view bytes);
    // What the link wrote: exactly count bytes, fewer only when they never come.
    std::string receive(size_t count);
    // Bytes waiting in the port's receive queue, not yet read by the link.
    int queued() const;
    // The line settings the link put on the port.
    termios lineSettings() const;

private:
    int m_master = -1;
    int m_terminal = -1;  // held open so the line stays up while no link has it
    std::string m_path;
};

}  // namespace corvix::test
