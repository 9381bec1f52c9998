// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

class DeviceLink;

// Commands and text replies as a person types them: a command sent as one message, a reply read
// as text. A failure is shown with its reason, from the link's status or from what the reply
// turned out to be.
class InstrumentQuery {
public:
    // The longest reply taken as text; longer replies are binary transfers, which have
    // operations of their own.
    static constexpr int kReplyCapacity = 1 << 20;

    explicit InstrumentQuery(DeviceLink& link) : m_link(link) {}

    // False when the link failed.
    bool write(const std::string& command);
    // Reads one reply into reply. False when nothing came, or when what came is not the whole
    // of a text reply: reply then holds it as it came (binary data, what came before the reply
    // broke off, the beginning of an overlong reply).
    bool read(std::string& reply);
    // write, then read.
    bool query(const std::string& command, std::string& reply);

private:
    bool linkFailed(const char* operation);

    DeviceLink& m_link;
};

}  // namespace corvix
