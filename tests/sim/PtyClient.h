// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace corvix::sim::test {

// Opens the terminal side of the simulator's RS232 port as a serial port would be opened:
// raw bytes, no echo.
class PtyClient {
public:
    static constexpr int kTimeoutMs = 5000;

    explicit PtyClient(const std::string& path);
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    void write(std::string_view bytes);
    // Reads until count bytes arrived or the time ran out.
    std::string read(std::size_t count, int timeoutMs = kTimeoutMs);
    // Reads until the text ends with terminator or the time ran out.
    std::string readUntil(std::string_view terminator, int timeoutMs = kTimeoutMs);

private:
    int fd_ = -1;
};

}  // namespace corvix::sim::test
