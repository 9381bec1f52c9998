// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "comm/DeviceLink.h"
#include "comm/OperationDeadline.h"
#include "comm/SerialPort.h"
#include "comm/SerialSettings.h"

namespace corvix {

// The link to an instrument on an RS232 port (bus kind 5). The line has no GPIB signals, so
// escape sequences stand in for remote, local and device clear, a carriage return ends each
// message, and binary data does not cross it: callers send binary payloads as hex text.
//
// The port text is the port number "1" to "4", found in the profile's "Ports" section as
// "COM1".."COM4", or a device path used as it is. Status and error code are always 0 here;
// GetStatus's count is the bytes moved by the last transfer, -1 after a line error.
// A read that gets no byte at all before its time-out fails; an empty line is a reply.
class SerialLink : public DeviceLink {
public:
    // Empty settings mean "19200,8,N,1". A port that cannot be opened makes every later
    // transfer fail, quietly.
    SerialLink(std::string portText, std::string settingsText);
    ~SerialLink() override;

    // The device a port text names: a path as it is, a port number through the profile.
    // Empty when the text is neither.
    static std::string devicePathFor(const std::string& portText);

    std::string GetAddressString() const override { return m_portText; }
    int Init() override;
    int Remote() override;
    int GoToLocal() override;
    int IsPresent() override;
    int EditAddress() override;
    int GoToLocalAll() override { return GoToLocal(); }
    int serialPoll(uint16_t& statusByte) override;
    int WriteString(const std::string& command) override;
    int WriteStringNOEOI(const std::string& command) override;
    int WriteBinary(const uint8_t* bytes, int length) override;
    int WriteBinaryNOEOI(const uint8_t* bytes, int length) override;
    int ReadString(char* buffer, int capacity) override;
    int ReadStringToLF(char* buffer, int capacity) override;
    int ReadBinary(uint8_t* buffer, int length) override;
    int SendBusCommands(const uint8_t*, int) override { return 1; }
    int GetStatus(int& status, int& error, int& count) override;
    int WaitForOPC() override { return RunOpcHandshake(false); }
    int WaitForSRQ(float seconds) override;
    void DeviceClear() override;
    int GetPortHandle() override { return m_port.handle(); }
    int CanSendBinary() override { return 0; }

    const SerialSettings& settings() const { return m_settings; }

private:
    void openPort();
    // Each transfer may take 10 ms a byte plus the link's timeout.
    SerialPort::Deadline deadlineFor(size_t bytes) const;
    // A read may take the link's timeout plus 10 ms for each byte that arrives, all told.
    OperationDeadline readDeadline() const;
    int writeCommand(std::string_view command, bool endOfMessage);
    bool writeAll(const void* bytes, size_t length);
    int readLine(char* buffer, int capacity);
    bool lineErrorReported(const LineErrorCounts& before);

    std::string m_portText;
    SerialSettings m_settings;
    SerialPort m_port;
    int m_count = 0;
    // A command went out and its reply has not been read yet.
    bool m_replyExpected = false;
    // The read after a command got nothing: its reply may still come, before the next one.
    bool m_replyOverdue = false;
};

}  // namespace corvix
