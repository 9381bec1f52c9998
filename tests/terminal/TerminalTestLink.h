// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "support/ScriptedLink.h"

namespace corvix {
class TerminalSession;
}

namespace corvix::test {

// A scripted link that reports its reads in the status word as a real link does (count, end
// of message, time-out), answers a serial poll, and notes whether the watched session was
// busy at each write.
class TerminalTestLink : public ScriptedLink {
public:
    uint16_t statusByte = 0;
    const TerminalSession* watched = nullptr;
    std::vector<bool> busyAtWrite;

    int WriteString(const std::string& command) override;
    int WriteStringNOEOI(const std::string& command) override;
    int WriteBinary(const uint8_t* bytes, int length) override;
    int ReadStringToLF(char* buffer, int capacity) override;
    int ReadBinary(uint8_t* buffer, int length) override;
    int GetStatus(int& status, int& error, int& count) override;
    int serialPoll(uint16_t& value) override;

private:
    void noteBusy();
    int report(int count, bool end);

    LinkStatus m_status;
};

}  // namespace corvix::test
