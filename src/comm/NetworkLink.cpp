// SPDX-License-Identifier: MIT
#include "comm/NetworkLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "comm/CommandFormat.h"
#include "comm/LinkWait.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr uint32_t kSmallBlockLimit = 8191;
constexpr size_t kMaxHostLength = 255;
constexpr int kConnectWaitMs = 2000;
constexpr int kClearSettleMs = 100;
// Large transfers report progress, and may be cancelled, after this many bytes.
constexpr uint32_t kProgressStep = 256 * 1024;

constexpr uint8_t kFlagData = 0x80;
constexpr uint8_t kFlagRemote = 0x40;
constexpr uint8_t kFlagClear = 0x10;
constexpr uint8_t kFlagServiceRequest = 0x08;
constexpr uint8_t kFlagSerialPoll = 0x04;
constexpr uint8_t kFlagEndOfMessage = 0x01;

constexpr int kSendComplete = 0x0128;
// The status bits a service-request block leaves: the request is pending (0x0800) and was
// seen by this operation (0x1000). WaitForSRQ reports the second, which every operation
// clears at its start, so a request that was already answered is not reported again.
constexpr int kServiceRequestBits = status::kRequestService | status::kServiceRequestDetected;

bool isDottedAddressText(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) {
        return false;
    }
    return std::count(text.begin(), text.end(), '.') == 3;
}

// Numbers run 1 to 255 and then start again at 1, so "earlier" is a distance on that ring:
// a reply up to half the ring behind the last message sent answers an earlier one. 0 is the
// number of firmware that does not number its replies, never a stale one.
constexpr int kSequenceRing = 255;

bool answersAnEarlierMessage(int replySequence, int lastSent) {
    if (replySequence == 0) {
        return false;
    }
    int behind = ((lastSent - replySequence) % kSequenceRing + kSequenceRing) % kSequenceRing;
    return behind > 0 && behind <= kSequenceRing / 2;
}

uint32_t bigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Splits "host:port"; the port stays the default unless the text ends in ":digits".
std::string splitPort(const std::string& text, int& port) {
    port = NetworkLink::kDefaultPort;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || colon + 6 < text.size() ||
        text.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
        return text;
    }
    int value = std::atoi(text.c_str() + colon + 1);
    if (value < 1 || value > 65535) {
        return text;
    }
    port = value;
    return text.substr(0, colon);
}

// 0 once the connection that connect() started on fd is up, else why it is not.
int awaitConnection(int fd, int connectError) {
    if (connectError != 0 && connectError != EINPROGRESS) {
        return connectError;
    }
    // The connection comes after one slice even once the operation is cancelled, so the
    // commands that put the instrument's settings back can still go out on it.
    WaitOutcome outcome = LinkWait::descriptor(fd, POLLOUT, kConnectWaitMs, true);
    if (outcome == WaitOutcome::TimedOut || outcome == WaitOutcome::Cancelled) {
        return outcome == WaitOutcome::Cancelled ? ECANCELED : ETIMEDOUT;
    }
    int pending = 0;
    socklen_t length = sizeof pending;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
        return errno;
    }
    return pending;
}

}  // namespace

NetworkLink::NetworkLink(const std::string& host)
    : DeviceLink(kBusNetwork, {}), m_host(host.substr(0, kMaxHostLength)) {}

NetworkLink::~NetworkLink() {
    closeSocket();
}

void NetworkLink::recordDiagnostic(const std::string& text) {
    m_diagnostic = text;
    m_diagnosticPending = true;
}

int NetworkLink::waitMs() const {
    return m_waitTime <= 0 ? 0 : static_cast<int>(std::min(m_waitTime, 1.0e6f) * 1000.0f);
}

int NetworkLink::sendStallMs() const {
    return std::max(waitMs(), 1000);
}

bool NetworkLink::resolveAddress(uint32_t& address, int& port) {
    std::string host = splitPort(m_host, port);
    address = 0;
    if (isDottedAddressText(host)) {
        unsigned parts[4] = {};
        int read =
            std::sscanf(host.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
        if (read < 4) {
            recordDiagnostic(formatText("GetDeviceIPAddress() sscanf error ret=%d/4\n", read));
            return false;
        }
        for (unsigned part : parts) {
            if (part > 255) {
                return false;
            }
            address = address << 8 | part;
        }
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address != 0;
}

// Why a connection to host failed, as the person can act on it.
std::string NetworkLink::connectFailure(const std::string& host, int port, int error) {
    switch (error) {
        case ECONNREFUSED:
            return formatText(text(StringId::ConnectionRefused), host.c_str(), port);
        case ETIMEDOUT:
        case EINPROGRESS:
            return formatText(text(StringId::NoAnswerToConnect), host.c_str(),
                              kConnectWaitMs / 1000);
        default:
            return formatText(text(StringId::ConnectFailed), host.c_str(), std::strerror(error));
    }
}

bool NetworkLink::connectSocket() {
    auto fail = [this](int error, int errorNumber) {
        recordDiagnostic(formatText("socket() failed, error code = %d\n", errorNumber));
        m_status = {status::kError, error, 0};
        return false;
    };
    uint32_t address = 0;
    int port = kDefaultPort;
    bool resolved = resolveAddress(address, port);
    if (address == 0xFFFFFFFFu) {
        recordDiagnostic("Bad server address");
        m_status = {status::kError, linkerror::kBadAddress, 0};
        return false;
    }
    int ignoredPort = 0;
    const std::string host = splitPort(m_host, ignoredPort);
    if (!resolved) {
        // An unknown name must not fall back to 0.0.0.0: on this system that reaches the
        // local machine, not the instrument.
        noteFailure(formatText(text(StringId::HostNotFound), host.c_str()));
        return fail(linkerror::kConnection, EADDRNOTAVAIL);
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail(linkerror::kConnection, errno);
    }
    int one = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        ui().showMessage("Could not set socket option 'TCP_NODELAY'", MessageIcon::Error, "Error");
    } else {
        linger resetOnClose{1, 0};
        if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose) != 0) {
            ui().showMessage("Could not set socket option 'SO_LINGER'", MessageIcon::Error,
                             "Error");
        }
    }
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(address);
    int started = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    int cause = awaitConnection(fd, started == 0 ? 0 : errno);
    if (cause != 0) {
        ::close(fd);
        noteFailure(connectFailure(host, port, cause));
        return fail(linkerror::kConnection, cause);
    }
    noteFailure({});
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_socket = fd;
    m_inboxStart = m_inboxEnd = 0;
    applySocketTimeouts();
    return true;
}

void NetworkLink::adoptSocket(int fd) {
    closeSocket();
    m_socket = fd;
    applySocketTimeouts();
}

bool NetworkLink::ensureConnected() {
    return m_socket >= 0 || connectSocket();
}

void NetworkLink::closeSocket() {
    if (m_socket >= 0 && ::close(m_socket) != 0) {
        recordDiagnostic(formatText("closesocket() failed, error code = %d\n", errno));
    }
    m_socket = -1;
    m_inboxStart = m_inboxEnd = 0;
    m_replyState = kBetweenBlocks;
    m_peerNumbersReplies = false;
}

int NetworkLink::SetTimeout(float seconds) {
    DeviceLink::SetTimeout(seconds);
    m_waitTime = seconds;
    applySocketTimeouts();
    return 1;
}

void NetworkLink::applySocketTimeouts() {
    if (m_socket < 0) {
        return;
    }
    // Reads wait in the kernel for at most the wait time (a zero time would mean forever
    // there, so the shortest wait is one millisecond). A peer that stops reading must not
    // hold a send for longer than a read may wait either.
    int readMs = std::max(waitMs(), 1);
    timeval readLimit{readMs / 1000, (readMs % 1000) * 1000};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
    int sendMs = sendStallMs();
    timeval sendLimit{sendMs / 1000, (sendMs % 1000) * 1000};
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
}

ssize_t NetworkLink::takeFromInbox(uint8_t* into, size_t length) {
    const size_t count = std::min(length, m_inboxEnd - m_inboxStart);
    std::memcpy(into, m_inbox + m_inboxStart, count);
    m_inboxStart += count;
    return static_cast<ssize_t>(count);
}

ssize_t NetworkLink::receiveSome(uint8_t* into, size_t length) {
    if (m_inboxStart < m_inboxEnd) {
        return takeFromInbox(into, length);
    }
    // The operation's time left, not a fresh wait per read: a reply that trickles in would
    // otherwise never time out.
    WaitOutcome outcome = waitReadable(m_deadline.millisecondsLeft(), POLLIN);
    if (outcome == WaitOutcome::TimedOut || outcome == WaitOutcome::Cancelled) {
        errno = outcome == WaitOutcome::Cancelled ? ECANCELED : EAGAIN;
        return -1;
    }
    const bool viaInbox = length < kInboxSize;
    for (;;) {
        ssize_t n = ::recv(m_socket, viaInbox ? m_inbox : into, viaInbox ? kInboxSize : length, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n;
        }
        m_deadline.credit(static_cast<size_t>(n));
        if (!viaInbox) {
            return n;
        }
        m_inboxStart = 0;
        m_inboxEnd = static_cast<size_t>(n);
        return takeFromInbox(into, length);
    }
}

WaitOutcome NetworkLink::waitReadable(int timeoutMs, short events) {
    // A failed descriptor counts as ready: the read that follows reports what went wrong.
    WaitOutcome outcome = LinkWait::descriptor(m_socket, events, timeoutMs);
    return outcome == WaitOutcome::Failed ? WaitOutcome::Ready : outcome;
}

bool NetworkLink::sendAll(const uint8_t* data, size_t length, bool reportProgress) {
    size_t done = 0;
    size_t sinceProgress = 0;
    while (done < length) {
        size_t piece =
            reportProgress ? std::min<size_t>(length - done, kProgressStep) : length - done;
        ssize_t sent = ::send(m_socket, data + done, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        ++m_sendCalls;
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The instrument reads nothing for now. Room to write is waited for in slices, as
            // long as a send may stall; after a cancel only briefly, so that the commands
            // restoring the settings still go out.
            if (LinkWait::descriptor(m_socket, POLLOUT, sendStallMs(), true) !=
                WaitOutcome::Ready) {
                return false;
            }
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        done += static_cast<size_t>(sent);
        sinceProgress += static_cast<size_t>(sent);
        if (reportProgress && m_progress && sinceProgress >= kProgressStep && done < length) {
            sinceProgress = 0;
            if (m_progress(static_cast<int>(done), -1) != 0) {
                return false;
            }
        }
    }
    return true;
}

int NetworkLink::sendBlock(const uint8_t* data, uint32_t length, bool endOfMessage, bool clear,
                           bool serialPollFlag) {
    // A rest that never comes closes the connection while it is discarded: the block then
    // goes out on a new one.
    if (m_checkSequence && m_replyState == kInsideBlock) {
        discardBlockRest();
    }
    if (!ensureConnected()) {
        return 0;
    }
    m_replyState = m_replyState == kReadFailed ? kBetweenBlocks : m_replyState;
    m_status = {m_status.status & status::kRequestService, 0, 0};

    uint8_t header[kHeaderSize] = {
        static_cast<uint8_t>(kFlagData | (endOfMessage ? kFlagEndOfMessage : 0) |
                             (m_remote ? kFlagRemote : 0) | (clear ? kFlagClear : 0) |
                             (serialPollFlag ? kFlagSerialPoll : 0)),
        1,
        static_cast<uint8_t>(m_nextSequence),
        0,
        static_cast<uint8_t>(length >> 24),
        static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 8),
        static_cast<uint8_t>(length)};
    m_lastSequence = m_nextSequence;
    if (endOfMessage) {
        m_nextSequence = m_nextSequence >= kSequenceRing ? 1 : m_nextSequence + 1;
    }

    bool sent;
    if (length <= kSmallBlockLimit) {
        // One send call with the header, so a short command is one segment on the wire.
        uint8_t message[kHeaderSize + kSmallBlockLimit];
        std::memcpy(message, header, kHeaderSize);
        if (length > 0) {
            std::memcpy(message + kHeaderSize, data, length);
        }
        sent = sendAll(message, kHeaderSize + length, false);
        if (!sent) {
            recordDiagnostic("Could not send small data block (Header + Data)\n");
        }
    } else {
        sent = sendAll(header, kHeaderSize, false);
        if (!sent) {
            recordDiagnostic("Could not send Net Header\n");
        } else if (!(sent = sendAll(data, length, true))) {
            recordDiagnostic("Send error\n");
        }
    }
    if (!sent) {
        // The instrument holds a half-sent message: only a new connection resynchronises.
        m_status.status |= status::kError;
        closeSocket();
        return 0;
    }
    m_status = {kSendComplete, 0, static_cast<int>(length)};
    return 1;
}

bool NetworkLink::readHeader() {
    for (;;) {
        if (!readOneHeader()) {
            return false;
        }
        if (!m_checkSequence || !answersAnEarlierMessage(m_lastHeaderSequence, m_lastSequence)) {
            return true;
        }
        // The reply to an earlier command, read too late: drop it and read on.
        if (!discardBlockRest()) {
            return false;
        }
    }
}

bool NetworkLink::readOneHeader() {
    m_replyState = kBetweenBlocks;
    uint8_t header[kHeaderSize];
    size_t got = 0;
    while (got < kHeaderSize) {
        ssize_t n = receiveSome(header + got, kHeaderSize - got);
        if (n < 0 && got == 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECANCELED)) {
            // Nothing arrived within the wait time, or the person cancelled the wait: the
            // connection stays, and a late reply is dropped by its sequence number.
            m_status.status |= status::kError | (errno == ECANCELED ? 0 : status::kTimeout);
            return false;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    bool valid = got == kHeaderSize && (header[0] & kFlagData) && header[1] == 1;
    if (!valid) {
        if (got == kHeaderSize) {
            recordDiagnostic("Invalid Header!\n");
        }
        closeSocket();
        connectSocket();
        m_status.status |= status::kError | status::kTimeout;
        return false;
    }
    m_block = {bigEndian32(header + 4), 0, (header[0] & kFlagEndOfMessage) != 0,
               (header[0] & kFlagServiceRequest) != 0};
    m_lastHeaderSequence = header[2];
    m_peerNumbersReplies = header[2] != 0;
    m_replyState = kInsideBlock;
    return true;
}

bool NetworkLink::readBlockData(uint8_t* into, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        size_t piece = std::min<size_t>(length - done, static_cast<size_t>(m_receiveChunk));
        ssize_t n = receiveSome(into + done, piece);
        if (n <= 0) {
            recordDiagnostic("SOCKET_ERROR on recv\n");
            m_status.status |= status::kError | status::kTimeout;
            // The rest of the block may still arrive and would be taken for a header.
            closeSocket();
            m_replyState = kReadFailed;
            return false;
        }
        done += static_cast<uint32_t>(n);
        m_block.received += static_cast<uint32_t>(n);
    }
    return true;
}

bool NetworkLink::discardBlockRest() {
    uint32_t left = m_block.length - m_block.received;
    std::vector<uint8_t> scratch(static_cast<size_t>(m_receiveChunk));
    recordDiagnostic(formatText("dumpData: Unread Response, dumping %u bytes\n", left));
    while (m_block.received < m_block.length) {
        uint32_t piece = std::min<uint32_t>(m_block.length - m_block.received,
                                            static_cast<uint32_t>(scratch.size()));
        if (!readBlockData(scratch.data(), piece)) {
            return false;
        }
    }
    m_replyState = kBetweenBlocks;
    return true;
}

void NetworkLink::readServiceRequestBlock() {
    uint8_t first = 0;
    if (m_block.length > 0 && !readBlockData(&first, 1)) {
        return;
    }
    if (first == '1') {
        m_status.status |= kServiceRequestBits;
    } else {
        m_status.status &= ~status::kRequestService;
    }
    discardBlockRest();
}

int NetworkLink::receive(uint8_t* buffer, int capacity, bool reportProgress) {
    if (!ensureConnected()) {
        return 0;
    }
    m_status = {m_status.status & status::kRequestService, 0, 0};
    if (m_replyState == kReadFailed) {
        m_replyState = kBetweenBlocks;
    }
    uint32_t result = 0;
    uint32_t wanted = capacity > 0 ? static_cast<uint32_t>(capacity) : 0;
    uint32_t nextProgress = kProgressStep;
    for (;;) {
        if (m_replyState != kInsideBlock && !readHeader()) {
            break;
        }
        if (m_block.serviceRequest) {
            readServiceRequestBlock();
            if (m_replyState == kReadFailed) {
                break;
            }
            continue;
        }
        uint32_t piece = std::min(wanted - result, m_block.length - m_block.received);
        if (reportProgress) {
            piece = std::min(piece, nextProgress - result);
        }
        if (!readBlockData(buffer + result, piece)) {
            break;
        }
        result += piece;
        if (reportProgress && result >= nextProgress) {
            nextProgress += kProgressStep;
            if (m_progress && m_progress(static_cast<int>(result), -1) != 0) {
                m_status.status |= status::kError;
                m_status.count = static_cast<int>(result);
                return -1;
            }
        }
        if (m_block.received < m_block.length) {
            if (result < wanted) {
                continue;  // a progress step inside the block
            }
            break;  // the buffer is full: the next read continues this block
        }
        m_replyState = kBetweenBlocks;
        if (m_block.endOfMessage) {
            m_status.status |= status::kEnd;
            break;
        }
        if (result >= wanted) {
            break;
        }
    }
    m_status.count = static_cast<int>(result);
    return static_cast<int>(result);
}

int NetworkLink::WriteString(const std::string& command) {
    beginOperation();
    return sendCommand(command, true);
}

int NetworkLink::WriteStringNOEOI(const std::string& command) {
    beginOperation();
    return sendCommand(command, false);
}

int NetworkLink::sendCommand(std::string_view command, bool endOfMessage) {
    std::string_view text = limitCommand(command);
    return sendBlock(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint32_t>(text.size()), endOfMessage);
}

int NetworkLink::WriteBinary(const uint8_t* bytes, int length) {
    if (length < 0 || (length > 0 && !bytes)) {
        return 0;
    }
    beginOperation();
    return sendBlock(bytes, static_cast<uint32_t>(length), true);
}

int NetworkLink::WriteBinaryNOEOI(const uint8_t* bytes, int length) {
    if (length < 0 || (length > 0 && !bytes)) {
        return 0;
    }
    beginOperation();
    return sendBlock(bytes, static_cast<uint32_t>(length), false);
}

int NetworkLink::ReadString(char* buffer, int capacity) {
    if (!buffer || capacity < 0) {
        return 0;
    }
    beginOperation();
    int count = receive(reinterpret_cast<uint8_t*>(buffer), capacity, false);
    buffer[std::max(count, 0)] = '\0';
    return count > 0 ? 1 : 0;
}

int NetworkLink::ReadStringToLF(char* buffer, int capacity) {
    // Same as ReadString on this link: a line feed does not end the read. The NUL is put
    // after the text as well, since every caller's buffer holds capacity + 1 bytes.
    return ReadString(buffer, capacity);
}

int NetworkLink::ReadBinary(uint8_t* buffer, int length) {
    if (!buffer || length <= 0) {
        return 0;
    }
    beginOperation();
    int count = receive(buffer, length, true);
    return std::max(count, 0);
}

int NetworkLink::GetStatus(int& statusWord, int& error, int& count) {
    statusWord = m_status.status;
    error = m_status.error;
    count = m_status.count;
    return 1;
}

int NetworkLink::Remote() {
    beginOperation();
    m_remote = true;
    return sendBlock(nullptr, 0, false);
}

int NetworkLink::GoToLocal() {
    beginOperation();
    m_remote = false;
    return sendBlock(nullptr, 0, false);
}

int NetworkLink::GoToLocalAll() {
    m_remote = false;
    return 1;
}

int NetworkLink::EditAddress() {
    std::string host = m_host;
    if (!ui().editNetworkAddress(host)) {
        return 0;
    }
    m_host = host.substr(0, kMaxHostLength);
    // The next operation connects to the new address.
    closeSocket();
    return 1;
}

int NetworkLink::serialPoll(uint16_t& statusByte) {
    statusByte = 0;
    beginOperation();
    if (!ensureConnected()) {
        return 0;
    }
    if (!m_peerNumbersReplies) {
        uint8_t reply[2] = {};
        if (sendBlock(nullptr, 0, false, false, true) && receive(reply, 2, false) >= 1) {
            statusByte = reply[0];
            m_status.status = status::kComplete;
            return 1;
        }
        m_status = {status::kError, linkerror::kConnection, 0};
        return 0;
    }
    // The instrument answers an urgent "S" with its status byte as one urgent byte.
    const char poll = 'S';
    if (::send(m_socket, &poll, 1, MSG_OOB | MSG_NOSIGNAL) == 1) {
        for (;;) {
            uint8_t urgent = 0;
            if (::recv(m_socket, &urgent, 1, MSG_OOB | MSG_DONTWAIT) == 1) {
                statusByte = urgent;
                m_status.status = 0;
                return 1;
            }
            int left = m_deadline.millisecondsLeft();
            if (left <= 0 || waitReadable(left, POLLPRI) != WaitOutcome::Ready) {
                break;
            }
        }
    }
    recordDiagnostic("serialPoll failed to receive OOB response from DSO\n");
    m_status = {status::kError, linkerror::kConnection, 0};
    return 0;
}

int NetworkLink::WaitForSRQ(float seconds) {
    if (m_status.status & status::kServiceRequestDetected) {
        return 1;
    }
    m_deadline.start(seconds);
    uint8_t local[80];
    receive(local, sizeof local, false);
    return (m_status.status & status::kServiceRequestDetected) ? 1 : 0;
}

void NetworkLink::DeviceClear() {
    beginOperation();
    sendBlock(nullptr, 0, false, true);
    LinkWait::pause(std::chrono::milliseconds(kClearSettleMs));
    closeSocket();
    connectSocket();
}

}  // namespace corvix
