// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comm/DeviceLink.h"
#include "comm/LinkStatus.h"

namespace corvix::fuzz {

// A link whose instrument answers with the fuzzer's bytes, in the order the exchange reads
// them: a text read takes the next line (its line feed included, at most the capacity), a
// binary read takes as many bytes as it asks for. Writes always go out, so every exchange
// reaches its reads; once the bytes run out every read fails as a time-out would.
class ReplyLink : public DeviceLink {
public:
    ReplyLink(std::string_view replies, bool binary)
        : DeviceLink(kBusNetwork, {}), m_replies(replies), m_binary(binary) {}

    // What the exchange has not read.
    std::string_view rest() const { return m_replies; }

    std::string GetAddressString() const override { return "5"; }
    int WriteString(const std::string& command) override { return written(command.size()); }
    int WriteStringNOEOI(const std::string& command) override { return written(command.size()); }
    int WriteBinary(const uint8_t*, int length) override { return written(length); }
    int WriteBinaryNOEOI(const uint8_t*, int length) override { return written(length); }
    int ReadString(char* buffer, int capacity) override;
    int ReadBinary(uint8_t* buffer, int length) override;
    int GetStatus(int& status, int& error, int& count) override;
    int WaitForOPC() override { return RunOpcHandshake(true); }
    int CanSendBinary() override { return m_binary ? 1 : 0; }

private:
    int written(size_t length);
    // Takes up to length bytes off the replies; false, with a time-out's status, when none
    // are left.
    bool take(size_t length, std::string_view& taken);

    std::string_view m_replies;
    bool m_binary;
    LinkStatus m_status;
};

}  // namespace corvix::fuzz
