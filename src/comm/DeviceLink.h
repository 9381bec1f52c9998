// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/BusKind.h"
#include "comm/IdentificationRecord.h"
#include "comm/LinkStatus.h"

namespace corvix {

// The program's whole view of one instrument: how to reach it, how to exchange commands,
// replies and binary blocks with it, and what identification learned about it. Windows talk
// to the active device only through these operations and never learn the kind of link.
//
// Operations report success as 1 and failure as 0 (ReadBinary: the byte count) and never
// throw; GetStatus tells why the last one failed. Commands are passed as finished texts;
// formatCommand() builds them printf-style.
class DeviceLink {
public:
    DeviceLink(int busKind, std::string auxSettings);
    virtual ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The operations every kind of link provides, in their fixed order.
    virtual std::string GetAddressString() const = 0;
    virtual int Init();
    virtual int Remote();
    virtual int GoToLocal();
    virtual int IsPresent();
    virtual int EditAddress();
    virtual int GoToLocalAll();
    virtual int serialPoll(uint16_t& statusByte);
    virtual int SetTimeout(float seconds);
    // One complete command message; the end of the message is signalled.
    virtual int WriteString(const std::string& command);
    // Command text that a binary block will follow; the message stays open.
    virtual int WriteStringNOEOI(const std::string& command);
    virtual int WriteBinary(const uint8_t* bytes, int length);
    virtual int WriteBinaryNOEOI(const uint8_t* bytes, int length);
    // Reads one reply of at most capacity characters and puts a NUL after them: buffer holds
    // capacity + 1 bytes.
    virtual int ReadString(char* buffer, int capacity);
    virtual int ReadStringToLF(char* buffer, int capacity);
    // Reads up to length bytes or to the end of the message; the byte count, 0 on failure.
    virtual int ReadBinary(uint8_t* buffer, int length);
    virtual int SendBusCommands(const uint8_t* bytes, int count);
    virtual int GetStatus(int& status, int& error, int& count);
    virtual int WaitForOPC();
    virtual int WaitForSRQ(float seconds);
    virtual void DeviceClear();
    virtual int GetPortHandle();
    virtual int CanSendBinary();
    virtual void SetProgressCallback(ProgressCallback callback);
    const ProgressCallback& progressCallback() const { return m_progress; }
    // Announces the total of the coming transfer to the installed progress callback, if any.
    void AnnounceTransfer(int total);

    // The decimal value of the address text; 0 when it is not a number.
    int GetAddress() const;
    float GetTimeout() const { return m_timeout; }

    // Bracket a command sequence that needs "CHDR OFF" or "CORD HI" so that the person's own
    // settings on the instrument survive it. Restore sends nothing when nothing was saved.
    int SaveHeaderMode();
    int RestoreHeaderMode();
    int SaveByteOrder();
    int RestoreByteOrder();
    size_t savedHeaderModes() const { return m_headerModes.size(); }
    size_t savedByteOrders() const { return m_byteOrders.size(); }

    // Sends command followed by "#9" and the nine-digit count, then the bytes; the binary
    // write ends the message.
    int WriteDefiniteLengthBlock(const std::string& command, const uint8_t* bytes, long count);
    // Reads the 11-byte "#9" header of a reply block. 0 when the reply is not a block: the
    // caller clears the device and reports its own error.
    int ReadDefiniteLengthHeader(long& count);

    // Reads one reply as text (at most capacity characters); empty when the read failed.
    std::string ReadReply(int capacity);
    // What the person is told when operation ("read", "write", ...) failed just now: the
    // operation, the address and why (failureReason), else the link's status word and error
    // code.
    std::string failureText(const char* operation);
    // Why the link last failed to reach the instrument, in words: a refused connection, a
    // host that was not found, a serial device that is missing or not the person's to use, a
    // GPIB library that did not load. Empty while nothing of the kind went wrong.
    const std::string& failureReason() const { return m_failureReason; }

    // Identification fills ident (InstrumentIdentification does the work). skipDeviceClear
    // keeps what the instrument holds; the link's timeout is put back as it was found.
    void Identify(bool skipDeviceClear, float timeoutSeconds);
    bool ReadOptions();
    bool ReadTraceCounts();
    static int VersionNumber(std::string_view version);

    int busKind;
    std::string auxSettings;  // "DeviceAux1"; a serial link's line settings
    IdentificationRecord ident;

protected:
    // The operation-complete handshake shared by every link: "*OPC?", then a reply that
    // begins with "1" or "*OPC 1". failOnReadError: a failed read fails the handshake even
    // when the buffer happens to hold an old "1".
    int RunOpcHandshake(bool failOnReadError);

    void noteFailure(std::string reason) { m_failureReason = std::move(reason); }

    ProgressCallback m_progress;
    float m_timeout = 10.0f;

private:
    std::string m_failureReason;
    std::vector<std::string> m_headerModes;
    std::vector<std::string> m_byteOrders;
};

}  // namespace corvix
