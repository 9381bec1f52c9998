// SPDX-License-Identifier: MIT
#include "comm/InstrumentQuery.h"

#include <algorithm>
#include <vector>

#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// What keeps the reply read from being the whole of a text reply; empty when nothing does.
std::string replyProblem(const std::string& reply, int statusWord) {
    // A NUL byte marks binary data rather than text, and the message names the offset of the first
    // one: a reply "AB\0C" reports 2.
    if (size_t nul = reply.find('\0'); nul != std::string::npos) {
        return formatText(text(StringId::ReplyHoldsNul), static_cast<int>(nul));
    }
    int count = static_cast<int>(reply.size());
    // This is tested before the length, so a reply that broke off is reported by how many bytes
    // arrived, even when it also filled the buffer.
    if ((statusWord & status::kError) != 0) {
        return formatText(text(StringId::ReplyBrokeOff), count);
    }
    // A reply that filled the whole capacity with the end bit still clear had more to come; one of
    // exactly kReplyCapacity bytes with the end bit set is accepted.
    if (count == InstrumentQuery::kReplyCapacity && (statusWord & status::kEnd) == 0) {
        return formatText(text(StringId::ReplyTooLong), InstrumentQuery::kReplyCapacity);
    }
    return {};
}

}  // namespace

bool InstrumentQuery::write(const std::string& command) {
    return m_link.WriteString(command) || linkFailed("write");
}

bool InstrumentQuery::read(std::string& reply) {
    std::vector<char> buffer(static_cast<size_t>(kReplyCapacity) + 1, '\0');
    int word = 0, error = 0, count = 0;
    // When ReadString fails, the status is never fetched, so count stays 0 and the read is
    // reported as a link failure, not as a reply problem.
    if (m_link.ReadString(buffer.data(), kReplyCapacity)) {
        m_link.GetStatus(word, error, count);
    }
    // The clamp keeps a count from the status outside 0..kReplyCapacity from reading outside the
    // buffer.
    count = std::clamp(count, 0, kReplyCapacity);
    reply.assign(buffer.data(), static_cast<size_t>(count));
    if (count == 0) {
        return linkFailed("read");
    }
    std::string problem = replyProblem(reply, word);
    if (problem.empty()) {
        return true;
    }
    // The partial or binary reply stays in reply for the caller, as the header describes.
    ui().showMessage(problem, MessageIcon::Warning);
    return false;
}

bool InstrumentQuery::query(const std::string& command, std::string& reply) {
    reply.clear();
    return write(command) && read(reply);
}

bool InstrumentQuery::linkFailed(const char* operation) {
    ui().showMessage(m_link.failureText(operation), MessageIcon::Warning);
    return false;
}

}  // namespace corvix
