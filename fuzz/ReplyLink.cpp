// SPDX-License-Identifier: MIT
#include "ReplyLink.h"

#include <algorithm>
#include <cstring>

namespace corvix::fuzz {

int ReplyLink::written(size_t length) {
    // A write always succeeds at once, and the status reports the whole length as moved.
    m_status = {status::kComplete, 0, static_cast<int>(length)};
    return 1;
}

bool ReplyLink::take(size_t length, std::string_view& taken) {
    // A zero length fails too, so a read with no room reports a time-out rather than an empty
    // reply.
    if (m_replies.empty() || length == 0) {
        m_status = {status::kError | status::kTimeout, 0, 0};
        return false;
    }
    taken = m_replies.substr(0, length);
    m_replies.remove_prefix(taken.size());
    // kEnd marks that this read took the last byte.
    m_status = {status::kComplete | (m_replies.empty() ? status::kEnd : 0), 0,
                static_cast<int>(taken.size())};
    return true;
}

int ReplyLink::ReadString(char* buffer, int capacity) {
    // Takes the line up to and including its line feed, or all that is left without one: with
    // "ab\ncd" the first read takes 3 bytes. On empty replies both operands are npos and the +1
    // wraps to 0, so take fails.
    size_t line = std::min(m_replies.find('\n'), m_replies.size() - 1) + 1;
    std::string_view taken;
    if (capacity < 0 || !take(std::min(line, static_cast<size_t>(capacity)), taken)) {
        if (capacity >= 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    // The buffer needs room for capacity + 1 bytes, since the terminator follows up to capacity
    // copied bytes.
    std::memcpy(buffer, taken.data(), taken.size());
    buffer[taken.size()] = '\0';
    return 1;
}

int ReplyLink::ReadBinary(uint8_t* buffer, int length) {
    std::string_view taken;
    // A length of zero or less fails without consuming bytes or changing the status.
    if (length <= 0 || !take(static_cast<size_t>(length), taken)) {
        return 0;
    }
    std::memcpy(buffer, taken.data(), taken.size());
    return static_cast<int>(taken.size());
}

int ReplyLink::GetStatus(int& statusWord, int& error, int& count) {
    statusWord = m_status.status;
    error = m_status.error;
    count = m_status.count;
    return 1;
}

}  // namespace corvix::fuzz
