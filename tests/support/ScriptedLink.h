// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "comm/DeviceLink.h"

namespace corvix::test {

// A link with no instrument behind it: records everything written and answers reads from a
// script, so the base algorithms can be checked to the byte.
class ScriptedLink : public DeviceLink {
public:
    struct Write {
        std::string data;
        bool endOfMessage;
    };

    ScriptedLink() : DeviceLink(kBusNetwork, {}) {}

    // Replies for ReadString, one per call; a read with none left fails.
    std::deque<std::string> replies;
    // The byte stream ReadBinary serves from.
    std::string binary;
    std::vector<Write> writes;
    bool failWrites = false;

    // The texts written, in order, whatever their end-of-message flag.
    std::vector<std::string> written() const;

    std::string GetAddressString() const override { return address; }
    int WriteString(const std::string& command) override { return record(command, true); }
    int WriteStringNOEOI(const std::string& command) override { return record(command, false); }
    int WriteBinary(const uint8_t* bytes, int length) override;
    int WriteBinaryNOEOI(const uint8_t* bytes, int length) override;
    int ReadString(char* buffer, int capacity) override;
    int ReadBinary(uint8_t* buffer, int length) override;
    int WaitForOPC() override { return RunOpcHandshake(true); }
    int CanSendBinary() override { return 1; }

    std::string address = "5";

private:
    int record(std::string data, bool endOfMessage);
};

}  // namespace corvix::test
