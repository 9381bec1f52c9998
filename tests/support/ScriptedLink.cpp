// SPDX-License-Identifier: MIT
#include "support/ScriptedLink.h"

#include <algorithm>
#include <cstring>

namespace corvix::test {

// Copies only the data of each recorded write, keeping their order, so tests can compare plain
// texts.
std::vector<std::string> ScriptedLink::written() const {
    std::vector<std::string> texts;
    for (const Write& write : writes) {
        texts.push_back(write.data);
    }
    return texts;
}

// Every write goes through here. With failWrites set it returns 0 and records nothing, so the
// caller sees a failed write. Otherwise it appends the data with its flag and returns 1.
int ScriptedLink::record(std::string data, bool endOfMessage) {
    if (failWrites) {
        return 0;
    }
    writes.push_back({std::move(data), endOfMessage});
    return 1;
}

// The data is built from an explicit length, so embedded zero bytes are kept. The write is flagged
// as ending the message.
int ScriptedLink::WriteBinary(const uint8_t* bytes, int length) {
    return record(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)),
                  true);
}

int ScriptedLink::WriteBinaryNOEOI(const uint8_t* bytes, int length) {
    return record(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)),
                  false);
}

// Each call takes one scripted reply and returns 1, or returns 0 with none left. A reply longer
// than capacity is cut and its rest is lost. The terminator goes at buffer[n], so the buffer must
// hold capacity + 1 bytes; for example, "ABC" with capacity 2 leaves "AB\0".
int ScriptedLink::ReadString(char* buffer, int capacity) {
    if (replies.empty()) {
        return 0;
    }
    std::string reply = replies.front();
    replies.pop_front();
    size_t n = std::min(reply.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, reply.data(), n);
    buffer[n] = '\0';
    return 1;
}

// Serves the front of binary and removes what it hands out. With 5 bytes queued and length 3,
// calls return 3, then 2, then 0.
int ScriptedLink::ReadBinary(uint8_t* buffer, int length) {
    size_t n = std::min(binary.size(), static_cast<size_t>(length));
    std::memcpy(buffer, binary.data(), n);
    binary.erase(0, n);
    return static_cast<int>(n);
}

}  // namespace corvix::test
