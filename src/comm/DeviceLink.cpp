// SPDX-License-Identifier: MIT
#include "comm/DeviceLink.h"

#include <cstring>

#include "comm/DefiniteLengthBlock.h"
#include "comm/InstrumentIdentification.h"
#include "shell/Strings.h"

namespace corvix {

namespace {

// The buffer is one byte longer than this capacity, leaving room for the NUL.
constexpr int kOpcReplyCapacity = 79;
constexpr int kModeReplyCapacity = 256;

}  // namespace

DeviceLink::DeviceLink(int bus, std::string aux) : busKind(bus), auxSettings(std::move(aux)) {}

DeviceLink::~DeviceLink() = default;

// These base operations do nothing and report failure (0), while SetTimeout reports success.
int DeviceLink::Init() {
    return 0;
}
int DeviceLink::Remote() {
    return 0;
}
int DeviceLink::GoToLocal() {
    return 0;
}
int DeviceLink::IsPresent() {
    return 0;
}
int DeviceLink::EditAddress() {
    return 0;
}
int DeviceLink::GoToLocalAll() {
    return 0;
}
int DeviceLink::serialPoll(uint16_t&) {
    return 0;
}

// The base only stores the value, which GetTimeout returns, and always reports success.
int DeviceLink::SetTimeout(float seconds) {
    if (seconds != m_timeout) {
        m_timeout = seconds;
    }
    return 1;
}

int DeviceLink::WriteString(const std::string&) {
    return 0;
}
int DeviceLink::WriteStringNOEOI(const std::string&) {
    return 0;
}
int DeviceLink::WriteBinary(const uint8_t*, int) {
    return 0;
}
int DeviceLink::WriteBinaryNOEOI(const uint8_t*, int) {
    return 0;
}
int DeviceLink::ReadString(char*, int) {
    return 0;
}
int DeviceLink::ReadStringToLF(char*, int) {
    return 0;
}
int DeviceLink::ReadBinary(uint8_t*, int) {
    return 0;
}
int DeviceLink::SendBusCommands(const uint8_t*, int) {
    return 0;
}

// All three are zeroed, so the base link reports no status and no error code.
int DeviceLink::GetStatus(int& status, int& error, int& count) {
    status = error = count = 0;
    return 0;
}

int DeviceLink::WaitForOPC() {
    return 0;
}
int DeviceLink::WaitForSRQ(float) {
    return 0;
}
void DeviceLink::DeviceClear() {}
// -1 means the link has no port handle.
int DeviceLink::GetPortHandle() {
    return -1;
}
int DeviceLink::CanSendBinary() {
    return 0;
}

void DeviceLink::SetProgressCallback(ProgressCallback callback) {
    m_progress = std::move(callback);
}

void DeviceLink::AnnounceTransfer(int total) {
    // The answer is not a cancel here: a Cancel clicked meanwhile stops the transfer's first
    // read or write, which reports progress.
    if (m_progress) {
        // -1 as the first argument marks the call as an announcement of the total rather than
        // progress made.
        m_progress(-1, total);
    }
}

int DeviceLink::GetAddress() const {
    std::string text = GetAddressString();
    // More than nine digits is rejected so the value fits in an int; "007" gives 7, while "12a" or
    // an empty text gives 0.
    if (text.empty() || text.size() > 9) {
        return 0;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string DeviceLink::ReadReply(int capacity) {
    if (capacity <= 0) {
        return {};
    }
    // The buffer is zero-filled with one extra byte, so it stays terminated whatever ReadString
    // writes; the NUL placed at capacity enforces that again.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    if (!ReadString(buffer.data(), capacity)) {
        return {};
    }
    buffer[static_cast<size_t>(capacity)] = '\0';
    // The text ends at the first NUL, so a shorter reply yields only its own characters.
    return buffer.data();
}

std::string DeviceLink::failureText(const char* operation) {
    int status = 0, error = 0, count = 0;
    // The status is read in both cases but is used only in the text without a failure reason.
    GetStatus(status, error, count);
    if (!m_failureReason.empty()) {
        return formatText(text(StringId::LinkFailedBecause), operation, GetAddressString().c_str(),
                          m_failureReason.c_str());
    }
    return formatText(text(StringId::LinkOperationFailed), operation, status, error,
                      GetAddressString().c_str());
}

void DeviceLink::Identify(bool skipDeviceClear, float timeoutSeconds) {
    // Each call builds a temporary InstrumentIdentification over this link, so nothing persists
    // between calls except what it writes into the link.
    InstrumentIdentification(*this).identify(skipDeviceClear, timeoutSeconds);
}

bool DeviceLink::ReadOptions() {
    return InstrumentIdentification(*this).readOptions();
}

bool DeviceLink::ReadTraceCounts() {
    return InstrumentIdentification(*this).readTraceCounts();
}

int DeviceLink::VersionNumber(std::string_view version) {
    return InstrumentIdentification::versionNumber(version);
}

int DeviceLink::RunOpcHandshake(bool failOnReadError) {
    if (!WriteString("*OPC?")) {
        return 0;
    }
    char reply[kOpcReplyCapacity + 1] = {};
    int read = ReadString(reply, kOpcReplyCapacity);
    // With failOnReadError false, the reply is judged by whatever the read left in the zeroed
    // buffer.
    if (failOnReadError && !read) {
        return 0;
    }
    reply[kOpcReplyCapacity] = '\0';
    // A reply of "1", "1\n" or "*OPC 1" counts as complete.
    return reply[0] == '1' || std::strncmp(reply, "*OPC 1", 6) == 0;
}

int DeviceLink::SaveHeaderMode() {
    WriteString("CHDR?");
    std::string reply = ReadReply(kModeReplyCapacity);
    // Tested in this order: a reply never names two modes, but "OFF" must win over the
    // letters of a header that happens to contain another word.
    for (const char* mode : {"OFF", "SHORT", "LONG"}) {
        if (reply.find(mode) != std::string::npos) {
            m_headerModes.push_back(mode);
            return 1;
        }
    }
    return 0;
}

int DeviceLink::RestoreHeaderMode() {
    if (m_headerModes.empty()) {
        return 1;
    }
    std::string mode = m_headerModes.back();
    m_headerModes.pop_back();
    // The result is the write's, so a saved mode that could not be sent reports 0.
    return WriteString("CHDR " + mode);
}

int DeviceLink::SaveByteOrder() {
    WriteString("CORD?");
    std::string reply = ReadReply(kModeReplyCapacity);
    // Any reply without "HI", including an empty one from a failed read, is recorded as "LO", and
    // the save always reports 1.
    m_byteOrders.push_back(reply.find("HI") != std::string::npos ? "HI" : "LO");
    return 1;
}

int DeviceLink::RestoreByteOrder() {
    if (m_byteOrders.empty()) {
        return 1;
    }
    std::string order = m_byteOrders.back();
    m_byteOrders.pop_back();
    return WriteString("CORD " + order);
}

int DeviceLink::WriteDefiniteLengthBlock(const std::string& command, const uint8_t* bytes,
                                         long count) {
    std::string header = blockHeaderText(count);
    // An empty header means the count is outside 0..kMaxBlockCount; a null bytes pointer is
    // accepted only when the count is 0.
    if (header.empty() || (count > 0 && !bytes) || count > INT32_MAX) {
        return 0;
    }
    // The NOEOI write keeps the message open, so the command, the header and the bytes arrive as
    // one message, for example a command followed by "#9000000042" and 42 bytes.
    if (!WriteStringNOEOI(command + header)) {
        return 0;
    }
    return WriteBinary(bytes, static_cast<int>(count));
}

int DeviceLink::ReadDefiniteLengthHeader(long& count) {
    uint8_t header[kBlockHeaderSize];
    int read = ReadBinary(header, static_cast<int>(kBlockHeaderSize));
    // A short read fails before any parsing, which leaves count unchanged.
    if (read != static_cast<int>(kBlockHeaderSize)) {
        return 0;
    }
    return parseBlockHeader(header, kBlockHeaderSize, count) ? 1 : 0;
}

}  // namespace corvix
