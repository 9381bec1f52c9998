// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/DeviceLink.h"
#include "comm/LinkWait.h"
#include "comm/OperationDeadline.h"

namespace corvix {

// The link to an instrument on a TCP/IP network. Every block in both directions starts with
// an 8-byte header that carries what a byte stream lacks: end of message, remote state,
// device clear, serial poll and service request. The connection is opened lazily by the
// first operation that needs it and re-opened after a broken reply.
class NetworkLink : public DeviceLink {
public:
    static constexpr int kDefaultPort = 1861;
    // The largest single socket read. Reads never cross a block, so its size changes nothing
    // but the cost of a large transfer.
    static constexpr int kDefaultReceiveChunk = 64 * 1024;
    // A read's timeout grows by this for every byte that arrives: one second a mebibyte, far
    // below any network's pace, so a large block at a slow but live pace still completes.
    static constexpr std::chrono::nanoseconds kAllowancePerByte{954};

    // host: a dotted IPv4 address or a host name, optionally followed by ":PORT".
    explicit NetworkLink(const std::string& host);
    ~NetworkLink() override;

    std::string GetAddressString() const override { return m_host; }
    int Init() override { return 1; }
    int Remote() override;
    int GoToLocal() override;
    int IsPresent() override { return 1; }
    int EditAddress() override;
    int GoToLocalAll() override;
    int serialPoll(uint16_t& statusByte) override;
    int SetTimeout(float seconds) override;
    int WriteString(const std::string& command) override;
    int WriteStringNOEOI(const std::string& command) override;
    int WriteBinary(const uint8_t* bytes, int length) override;
    int WriteBinaryNOEOI(const uint8_t* bytes, int length) override;
    int ReadString(char* buffer, int capacity) override;
    int ReadStringToLF(char* buffer, int capacity) override;
    int ReadBinary(uint8_t* buffer, int length) override;
    int SendBusCommands(const uint8_t*, int) override { return 1; }
    int GetStatus(int& status, int& error, int& count) override;
    int WaitForOPC() override { return RunOpcHandshake(true); }
    int WaitForSRQ(float seconds) override;
    void DeviceClear() override;
    int GetPortHandle() override { return -1; }
    int CanSendBinary() override { return 1; }

    // Diagnostics are kept here for whoever looks into a failure; they are never shown.
    const std::string& lastDiagnostic() const { return m_diagnostic; }
    bool diagnosticPending() const { return m_diagnosticPending; }
    void clearDiagnostic() { m_diagnosticPending = false; }

    bool isConnected() const { return m_socket >= 0; }
    // Takes over a descriptor already connected to an instrument (one end of a socket pair in
    // the fuzzing of the block framing) instead of connecting to the host; the link closes it.
    void adoptSocket(int fd);
    int nextSequence() const { return m_nextSequence; }
    // How many send calls the link has made; small blocks go out with their header in one.
    long sendCalls() const { return m_sendCalls; }
    int receiveChunk() const { return m_receiveChunk; }
    void setReceiveChunk(int bytes) { m_receiveChunk = bytes > 0 ? bytes : kDefaultReceiveChunk; }

private:
    enum ReplyState { kBetweenBlocks = 0, kInsideBlock = 1, kReadFailed = 2 };

    struct Block {
        uint32_t length = 0;
        uint32_t received = 0;
        bool endOfMessage = false;
        bool serviceRequest = false;
    };

    bool ensureConnected();
    bool connectSocket();
    void closeSocket();
    bool resolveAddress(uint32_t& address, int& port);
    void recordDiagnostic(const std::string& text);
    static std::string connectFailure(const std::string& host, int port, int error);

    int sendCommand(std::string_view command, bool endOfMessage);
    int sendBlock(const uint8_t* data, uint32_t length, bool endOfMessage, bool clear = false,
                  bool serialPollFlag = false);
    bool sendAll(const uint8_t* data, size_t length, bool reportProgress);
    int receive(uint8_t* buffer, int capacity, bool reportProgress);
    bool readHeader();
    bool readOneHeader();
    bool readBlockData(uint8_t* into, uint32_t length);
    bool discardBlockRest();
    void readServiceRequestBlock();
    WaitOutcome waitReadable(int timeoutMs, short events);
    void applySocketTimeouts();
    ssize_t receiveSome(uint8_t* into, size_t length);
    ssize_t takeFromInbox(uint8_t* into, size_t length);
    int waitMs() const;
    // How long a send may wait for the instrument to take bytes.
    int sendStallMs() const;
    // Every public operation counts its waits from here, on the wait time or its own.
    void beginOperation() { m_deadline.start(m_waitTime); }

    std::string m_host;
    float m_waitTime = 10.0f;
    bool m_remote = false;
    int m_socket = -1;
    LinkStatus m_status;
    int m_receiveChunk = kDefaultReceiveChunk;
    ReplyState m_replyState = kBetweenBlocks;
    bool m_checkSequence = true;
    std::string m_diagnostic;
    bool m_diagnosticPending = false;
    bool m_peerNumbersReplies = false;
    int m_lastSequence = 1;
    int m_nextSequence = 1;
    int m_lastHeaderSequence = 0;
    Block m_block;
    // Short reads take what has arrived, up to kInboxSize bytes, in one call: a reply's header
    // and the short text behind it then cost one read, not two.
    static constexpr size_t kInboxSize = 512;
    uint8_t m_inbox[kInboxSize] = {};
    size_t m_inboxStart = 0;
    size_t m_inboxEnd = 0;
    long m_sendCalls = 0;
    OperationDeadline m_deadline{kAllowancePerByte};
};

}  // namespace corvix
