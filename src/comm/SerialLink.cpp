// SPDX-License-Identifier: MIT
#include "comm/SerialLink.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "comm/CommandFormat.h"
#include "comm/SerialPortMap.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr char kEscape = '\x1b';
constexpr size_t kEscapeLength = 4;
constexpr char kRemote[] = {kEscape, '[', kEscape, 'R'};
constexpr char kLocal[] = {kEscape, '[', kEscape, 'L'};
constexpr char kClear[] = {kEscape, 'C'};
constexpr char kHardwareHandshake[] = {kEscape, '[', kEscape, '('};
constexpr char kXonXoffHandshake[] = {kEscape, '[', kEscape, ')'};

// Tells the instrument that a carriage return ends the messages it receives, that it ends
// its replies with "\n\r" (the backslash escapes are the instrument's own), and that it
// announces a service request with the text "SRQ".
constexpr char kLineSetup[] = R"(COMM_RS232 EI,13,EO,'\n\r',SRQ,"SRQ")";

// A chain of escape sequences in which each "\033]c" asks for c back: an instrument on the
// line answers "ABC" and nothing else.
constexpr char kProbe[] = "\033[\033C\033]A\033[Z\033]B\033[Y\033]C\033[X";
constexpr char kProbeReply[] = "ABC";
constexpr float kProbeTimeout = 1.0f;

constexpr uint8_t kMessageEnd[] = {'\r', '\0'};
constexpr float kServiceRequestPoll = 0.1f;
constexpr char kServiceRequest[] = "SRQ";
constexpr int kProgressStep = 1024;

constexpr double kMillisecondsPerByte = 10.0;
constexpr double kLongestTimeoutMs = 1e12;

std::string comPortPath(int number) {
    return SerialPortMap(profile()).device(number);
}

// The group a device node belongs to, by name when the system knows it.
std::string groupOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "?";
    }
    const group* found = ::getgrgid(info.st_gid);
    return found ? found->gr_name : std::to_string(info.st_gid);
}

// Why path could not be opened, as the person can act on it.
std::string openFailure(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return formatText(text(StringId::NoSerialDevice),
                              path.empty() ? "(none)" : path.c_str());
        case EACCES:
        case EPERM: {
            std::string group = groupOf(path);
            return formatText(text(StringId::SerialPermission), path.c_str(), group.c_str(),
                              group.c_str());
        }
        case EWOULDBLOCK:
        case EBUSY:
            return formatText(text(StringId::SerialInUse), path.c_str());
        default:
            return formatText(text(StringId::SerialOpenFailed), path.c_str(), std::strerror(error));
    }
}

int portNumberOf(const std::string& text) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos) {
        return 0;
    }
    return std::stoi(text);
}

}  // namespace

SerialLink::SerialLink(std::string portText, std::string settingsText)
    : DeviceLink(kBusRs232,
                 settingsText.empty() ? SerialSettings::kDefaultText : std::move(settingsText)),
      m_portText(std::move(portText)),
      m_settings(SerialSettings::parse(auxSettings)) {
    openPort();
}

SerialLink::~SerialLink() = default;

std::string SerialLink::devicePathFor(const std::string& portText) {
    if (!portText.empty() && portText.front() == '/') {
        return portText;
    }
    int number = portNumberOf(portText);
    return number >= 1 ? comPortPath(number) : std::string();
}

void SerialLink::openPort() {
    std::string path = devicePathFor(m_portText);
    noteFailure(m_port.open(path, m_settings) ? std::string()
                                              : openFailure(path, m_port.openError()));
}

int SerialLink::Init() {
    // Only what came in: a command written just before (a header mode put back) may still
    // wait in the transmit queue and must reach the instrument.
    m_port.purgeInput();
    const char* handshake = m_settings.xonXoff ? kXonXoffHandshake : kHardwareHandshake;
    if (!writeAll(handshake, kEscapeLength)) {
        return 0;
    }
    return WriteString(kLineSetup);
}

int SerialLink::Remote() {
    return writeAll(kRemote, sizeof kRemote) ? 1 : 0;
}

int SerialLink::GoToLocal() {
    return writeAll(kLocal, sizeof kLocal) ? 1 : 0;
}

int SerialLink::IsPresent() {
    // The probe's short wait is its own: the caller's timeout comes back afterwards.
    float saved = GetTimeout();
    SetTimeout(kProbeTimeout);
    m_port.purgeInput();
    char reply[sizeof kProbeReply] = {};
    bool present = WriteStringNOEOI(std::string(kProbe, sizeof kProbe - 1)) &&
                   readLine(reply, sizeof kProbeReply - 1) && std::strcmp(reply, kProbeReply) == 0;
    SetTimeout(saved);
    return present ? 1 : 0;
}

int SerialLink::EditAddress() {
    SerialAddressForm form;
    form.port = GetAddress();
    form.baudRate = m_settings.baudRate;
    form.dataBits = m_settings.dataBits;
    form.parity = m_settings.parity;
    form.stopBits = m_settings.stopBits;
    if (!ui().editSerialAddress(form)) {
        return 0;
    }
    // The dialog offers COM1 to COM4 only: a device path stays unless another port was chosen.
    if (form.port >= 1 && form.port != GetAddress()) {
        m_portText = std::to_string(form.port);
    }
    m_settings.baudRate = form.baudRate;
    m_settings.dataBits = form.dataBits;
    m_settings.parity = form.parity;
    m_settings.stopBits = form.stopBits;
    auxSettings = m_settings.text();
    openPort();
    return 1;
}

int SerialLink::serialPoll(uint16_t& statusByte) {
    statusByte = 0;
    return 0;
}

int SerialLink::WriteString(const std::string& command) {
    return writeCommand(command, true);
}

int SerialLink::WriteStringNOEOI(const std::string& command) {
    return writeCommand(command, false);
}

int SerialLink::writeCommand(std::string_view command, bool endOfMessage) {
    // A serial reply carries no number to tell whose it is: one that came after its read gave
    // up would pass for the answer to this command.
    if (m_replyOverdue) {
        m_port.purgeInput();
        m_replyOverdue = false;
    }
    m_replyExpected = endOfMessage;
    std::string text(limitCommand(command));
    if (endOfMessage) {
        text += '\r';
    }
    return writeAll(text.data(), text.size()) ? 1 : 0;
}

int SerialLink::WriteBinary(const uint8_t* bytes, int length) {
    if (!WriteBinaryNOEOI(bytes, length)) {
        return 0;
    }
    int written = m_count;
    bool ended = writeAll(kMessageEnd, sizeof kMessageEnd);
    m_count = written;
    return ended ? 1 : 0;
}

int SerialLink::WriteBinaryNOEOI(const uint8_t* bytes, int length) {
    if (length < 0 || (length > 0 && !bytes)) {
        m_count = 0;
        return 0;
    }
    return writeAll(bytes, static_cast<size_t>(length)) ? 1 : 0;
}

int SerialLink::ReadString(char* buffer, int capacity) {
    return readLine(buffer, capacity);
}

int SerialLink::ReadStringToLF(char* buffer, int capacity) {
    return readLine(buffer, capacity);
}

int SerialLink::ReadBinary(uint8_t* buffer, int length) {
    m_count = 0;
    if (!buffer || length <= 0) {
        return 0;
    }
    std::optional<LineErrorCounts> before = m_port.lineErrorCounts();
    OperationDeadline deadline = readDeadline();
    while (m_count < length && m_port.readByte(buffer[m_count], deadline.at())) {
        ++m_count;
        deadline.credit(1);
        if (before && lineErrorReported(*before)) {
            m_count = -1;
            return 0;
        }
        if (m_count % kProgressStep == 0 && m_progress && m_progress(m_count, -1) != 0) {
            m_count = 0;
            return 0;
        }
    }
    return m_count;
}

int SerialLink::GetStatus(int& status, int& error, int& count) {
    status = 0;
    error = 0;
    count = m_count;
    return 1;
}

int SerialLink::WaitForSRQ(float seconds) {
    float saved = GetTimeout();
    SetTimeout(kServiceRequestPoll);
    double attempts = std::isfinite(seconds) ? std::ceil(10.0 * seconds) : 0.0;
    bool seen = false;
    for (double attempt = 0; attempt < attempts && !seen; ++attempt) {
        char reply[sizeof kServiceRequest] = {};
        seen =
            readLine(reply, sizeof kServiceRequest - 1) && std::strcmp(reply, kServiceRequest) == 0;
    }
    SetTimeout(saved);
    return seen ? 1 : 0;
}

void SerialLink::DeviceClear() {
    Init();
    // Only what came in: the transmit queue still holds the set-up Init just wrote.
    m_port.purgeInput();
    writeAll(kClear, sizeof kClear);
}

SerialPort::Deadline SerialLink::deadlineFor(size_t bytes) const {
    double timeoutMs = std::isfinite(m_timeout) && m_timeout > 0 ? m_timeout * 1000.0 : 0.0;
    double totalMs =
        std::min(kMillisecondsPerByte * static_cast<double>(bytes) + timeoutMs, kLongestTimeoutMs);
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<long long>(totalMs));
}

OperationDeadline SerialLink::readDeadline() const {
    OperationDeadline deadline(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double, std::milli>(kMillisecondsPerByte)));
    deadline.start(m_timeout);
    return deadline;
}

bool SerialLink::writeAll(const void* bytes, size_t length) {
    size_t written = m_port.write(bytes, length, deadlineFor(length));
    m_count = static_cast<int>(written);
    return m_port.isOpen() && written == length;
}

int SerialLink::readLine(char* buffer, int capacity) {
    m_count = 0;
    if (!buffer || capacity < 0) {
        return 0;
    }
    bool received = false;
    uint8_t byte = 0;
    OperationDeadline deadline = readDeadline();
    while (m_count < capacity && m_port.readByte(byte, deadline.at())) {
        received = true;
        deadline.credit(1);
        if (byte == '\r') {
            break;
        }
        if (byte != '\n') {
            buffer[m_count++] = static_cast<char>(byte);
        }
    }
    buffer[m_count] = '\0';
    m_replyOverdue = m_replyExpected && !received && capacity > 0;
    m_replyExpected = false;
    // A time-out before the first byte is a failed read, not an empty reply.
    return received || (capacity == 0 && m_port.isOpen()) ? 1 : 0;
}

bool SerialLink::lineErrorReported(const LineErrorCounts& before) {
    std::optional<LineErrorCounts> now = m_port.lineErrorCounts();
    LineErrorCounts::Kind kind = now ? now->since(before) : LineErrorCounts::kNone;
    if (kind == LineErrorCounts::kNone) {
        return false;
    }
    StringId message =
        kind == LineErrorCounts::kOverrun ? StringId::SerialRxOverrun : StringId::SerialCommError;
    ui().showMessage(text(message), MessageIcon::Warning);
    return true;
}

}  // namespace corvix
