// SPDX-License-Identifier: MIT
#include "TerminalTestLink.h"

#include "terminal/TerminalSession.h"

namespace corvix::test {

// Records the watched session's busy flag at each write. With no session watched, nothing is
// recorded.
void TerminalTestLink::noteBusy() {
    if (watched) {
        busyAtWrite.push_back(watched->busy());
    }
}

int TerminalTestLink::WriteString(const std::string& command) {
    noteBusy();
    return ScriptedLink::WriteString(command);
}

int TerminalTestLink::WriteStringNOEOI(const std::string& command) {
    noteBusy();
    return ScriptedLink::WriteStringNOEOI(command);
}

int TerminalTestLink::WriteBinary(const uint8_t* bytes, int length) {
    noteBusy();
    return ScriptedLink::WriteBinary(bytes, length);
}

// Whether a reply is queued is checked before the base read takes it. Without one, the buffer is
// emptied and a time-out is reported. Otherwise the count stops at the first NUL or at capacity.
int TerminalTestLink::ReadStringToLF(char* buffer, int capacity) {
    bool answered = !replies.empty();
    ScriptedLink::ReadString(buffer, capacity);
    if (!answered) {
        buffer[0] = '\0';
        return report(0, false);
    }
    int count = 0;
    while (count < capacity && buffer[count] != '\0') {
        ++count;
    }
    return report(count, true);
}

int TerminalTestLink::ReadBinary(uint8_t* buffer, int length) {
    int count = ScriptedLink::ReadBinary(buffer, length);
    // The end flag is set once this read has used up the queued binary data.
    report(count, binary.empty());
    return count;
}

// A read of at least one byte sets the end flag as given and the count, and returns 1. An empty
// read sets error and time-out with a count of 0 and returns 0.
int TerminalTestLink::report(int count, bool end) {
    m_status = count > 0 ? LinkStatus{end ? status::kEnd : 0, 0, count}
                         : LinkStatus{status::kError | status::kTimeout, 0, 0};
    return count > 0 ? 1 : 0;
}

// Always returns 1 and gives what the last read reported.
int TerminalTestLink::GetStatus(int& statusWord, int& error, int& count) {
    statusWord = m_status.status;
    error = m_status.error;
    count = m_status.count;
    return 1;
}

int TerminalTestLink::serialPoll(uint16_t& value) {
    value = statusByte;
    return 1;
}

}  // namespace corvix::test
