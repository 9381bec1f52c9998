// SPDX-License-Identifier: MIT
#include "comm/GpibLink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <string_view>

#include "comm/CommandFormat.h"
#include "comm/LinkWait.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// The driver's time-out codes: the code is the index, the value its duration in seconds.
// Code 0 means no limit.
constexpr std::array<float, GpibLink::kLongestTimeoutCode + 1> kTimeoutSeconds = {
    0.0f,    10e-6f,  30e-6f, 100e-6f, 300e-6f, 1e-3f, 3e-3f,  10e-3f, 30e-3f,
    100e-3f, 300e-3f, 1.0f,   3.0f,    10.0f,   30.0f, 100.0f, 300.0f, 1000.0f,
};

// The status byte bit the instrument sets for the event a service request waits for.
constexpr int16_t kServiceEventBit = 0x01;
constexpr auto kServiceRequestPollInterval = std::chrono::milliseconds(100);
constexpr int kServiceRequestPollsPerSecond = 10;

// AllSpoll writes one result per address listed; the spare room keeps a driver that writes
// more than that from running over the stack.
constexpr size_t kPollResults = 5;

GpibLibrary& driver() {
    return GpibLibrary::instance();
}

}  // namespace

GpibLink::GpibLink(int bus, std::string address, std::string aux)
    : DeviceLink(bus, std::move(aux)), m_address(std::move(address)) {
    driver().initBoard(board());
}

std::optional<int> GpibLink::timeoutCodeFor(float seconds) {
    if (seconds <= 0.0f) {
        return 0;
    }
    for (int code = 1; code <= kLongestTimeoutCode; ++code) {
        if (kTimeoutSeconds[static_cast<size_t>(code)] >= seconds) {
            return code;
        }
    }
    return std::nullopt;
}

bool GpibLink::ready() {
    if (driver().ready(board())) {
        return true;
    }
    noteFailure(driver().loadFailure());
    return false;
}

bool GpibLink::succeeded() {
    return (driver().status().status & status::kError) == 0;
}

// Going to local fails only when the driver reports an error together with its cause, a
// nonzero error code.
int GpibLink::localResult() {
    LinkStatus last = driver().status();
    return (last.status & status::kError) && last.error != 0 ? 0 : 1;
}

int GpibLink::Init() {
    return ready() ? 1 : 0;
}

int GpibLink::Remote() {
    const GpibAddress list[] = {address(), kGpibNoAddress};
    return ready() && driver().enableRemote(board(), list) && succeeded();
}

int GpibLink::GoToLocal() {
    if (!ready()) {
        return 0;
    }
    // The device's own go-to-local by board and address: the driver's ibloc takes a unit
    // descriptor, which a bus address is not.
    const GpibAddress list[] = {address(), kGpibNoAddress};
    bool called = GetAddress() != 0 ? driver().enableLocal(board(), list)
                                    : driver().setRemoteEnable(board(), 0);
    return called ? localResult() : 0;
}

int GpibLink::GoToLocalAll() {
    return ready() && driver().setRemoteEnable(board(), 0) ? localResult() : 0;
}

int GpibLink::IsPresent() {
    const GpibAddress list[] = {address(), kGpibNoAddress};
    GpibAddress found[1] = {kGpibNoAddress};
    if (!ready() || !driver().findListeners(board(), list, found, 1)) {
        return 0;
    }
    // A failed search may leave the count of an earlier call behind.
    return succeeded() && driver().status().count == 1;
}

int GpibLink::EditAddress() {
    int chosenBoard = board();
    int chosenAddress = GetAddress();
    if (!ui().editGpibAddress(chosenBoard, chosenAddress)) {
        return 0;
    }
    m_address = std::to_string(chosenAddress);
    busKind = kBusGpib0 + chosenBoard;
    driver().initBoard(chosenBoard);
    return 1;
}

int GpibLink::serialPoll(uint16_t& statusByte) {
    const GpibAddress list[] = {address(), kGpibNoAddress};
    std::array<int16_t, kPollResults> results{};
    if (!ready() || !driver().pollAll(board(), list, results.data())) {
        return 0;
    }
    statusByte = static_cast<uint16_t>(results[0]);
    return succeeded();
}

// A time-out beyond the longest code gets the longest, not a shorter one, so that a slow
// transfer is not cut short; the caller still learns that its time-out could not be met.
int GpibLink::SetTimeout(float seconds) {
    DeviceLink::SetTimeout(seconds);
    if (!ready()) {
        return 0;
    }
    std::optional<int> code = timeoutCodeFor(seconds);
    return driver().setTimeoutCode(board(), code.value_or(kLongestTimeoutCode)) && succeeded() &&
           code.has_value();
}

int GpibLink::WriteString(const std::string& command) {
    return writeText(command, gpibend::kNewline);
}

int GpibLink::WriteStringNOEOI(const std::string& command) {
    return writeText(command, gpibend::kNone);
}

int GpibLink::writeText(const std::string& command, int endMode) {
    if (!ready()) {
        return 0;
    }
    std::string_view text = limitCommand(command);
    return driver().send(board(), address(), text.data(), static_cast<long>(text.size()),
                         endMode) &&
           succeeded();
}

int GpibLink::WriteBinary(const uint8_t* bytes, int length) {
    return writeChunked(bytes, length, gpibend::kLastByte);
}

int GpibLink::WriteBinaryNOEOI(const uint8_t* bytes, int length) {
    return writeChunked(bytes, length, gpibend::kNone);
}

// Always at least one Send: an empty block written with its end signal must still end the
// message that its "#9000000000" header began.
int GpibLink::writeChunked(const uint8_t* bytes, int length, int lastEndMode) {
    if (length < 0 || (length > 0 && !bytes) || !ready()) {
        return 0;
    }
    int sent = 0;
    do {
        int size = std::min(length - sent, kWriteChunk);
        int endMode = sent + size == length ? lastEndMode : gpibend::kNone;
        if (!driver().send(board(), address(), bytes + sent, size, endMode) || !succeeded()) {
            return 0;
        }
        sent += size;
        if (progressAborts(sent)) {
            return 0;
        }
    } while (sent < length);
    return 1;
}

bool GpibLink::progressAborts(int done) {
    if (!m_progress || m_progress(done, -1) == 0) {
        return false;
    }
    driver().markError();
    return true;
}

int GpibLink::ReadString(char* buffer, int capacity) {
    return readText(buffer, capacity, gpibstop::kEoiOnly);
}

int GpibLink::ReadStringToLF(char* buffer, int capacity) {
    return readText(buffer, capacity, gpibstop::kLineFeed);
}

int GpibLink::readText(char* buffer, int capacity, int stopMode) {
    if (!buffer || capacity < 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (!ready() || !driver().receive(board(), address(), buffer, capacity, stopMode)) {
        return 0;
    }
    LinkStatus last = driver().status();
    buffer[std::clamp(last.count, 0, capacity)] = '\0';
    return (last.status & status::kError) == 0;
}

int GpibLink::ReadBinary(uint8_t* buffer, int length) {
    if (!buffer || length <= 0 || !ready()) {
        return 0;
    }
    int total = 0;
    for (;;) {
        int remaining = length - total;
        bool ended = false;
        int count = receiveChunk(buffer + total, std::min(remaining, kReadChunk), ended);
        if (count < 0) {
            return 0;
        }
        total += count;
        // A piece that brought nothing and did not end the message would only repeat.
        if (ended || count == 0) {
            break;
        }
        if (progressAborts(total)) {
            total = 0;
            break;
        }
        if (count == remaining) {
            break;
        }
    }
    driver().setCount(total);
    return total;
}

int GpibLink::receiveChunk(uint8_t* at, int size, bool& ended) {
    if (!driver().receive(board(), address(), at, size, gpibstop::kEoiOnly)) {
        return -1;
    }
    LinkStatus last = driver().status();
    if (last.status & status::kError) {
        return -1;
    }
    ended = (last.status & status::kEnd) != 0;
    // Never trust a count beyond what was asked for: the total must stay inside the buffer.
    return std::clamp(last.count, 0, size);
}

int GpibLink::SendBusCommands(const uint8_t* bytes, int count) {
    if (count < 0 || (count > 0 && !bytes) || !ready()) {
        return 0;
    }
    return driver().sendCommands(board(), bytes, count) && succeeded();
}

int GpibLink::GetStatus(int& status, int& error, int& count) {
    bool bound = ready();
    LinkStatus last = driver().status();
    status = last.status;
    error = last.error;
    count = last.count;
    return bound ? 1 : 0;
}

int GpibLink::WaitForOPC() {
    return RunOpcHandshake(false);
}

int GpibLink::WaitForSRQ(float seconds) {
    if (!ready()) {
        return 0;
    }
    double wanted = static_cast<double>(seconds) * kServiceRequestPollsPerSecond;
    int rounds = wanted > 0 ? static_cast<int>(std::min(wanted, static_cast<double>(INT_MAX))) : 0;
    for (int round = 0; round < rounds; ++round) {
        if (serviceRequested()) {
            return 1;
        }
        if (LinkWait::pause(kServiceRequestPollInterval) != WaitOutcome::Ready) {
            return 0;
        }
    }
    return 0;
}

bool GpibLink::serviceRequested() {
    int16_t request = 0;
    if (!driver().testServiceRequest(board(), request) || request == 0) {
        return false;
    }
    int16_t statusByte = 0;
    return driver().readStatusByte(board(), address(), statusByte) && succeeded() &&
           (statusByte & kServiceEventBit) != 0;
}

void GpibLink::DeviceClear() {
    if (ready()) {
        driver().deviceClear(board(), address());
    }
}

}  // namespace corvix
