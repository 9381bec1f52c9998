// SPDX-License-Identifier: MIT
// The driver's entry points and status variables, by the names a GPIB client looks up, backed
// by simulated instruments in this process. A few corvix_gpibsim_* calls let tests arrange the
// bus and look inside it.
#include "gpib/GpibBus.h"
#include "gpib/GpibStatus.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using corvix::sim::gpib::GpibBus;
using corvix::sim::gpib::GpibResult;

using Addr4882 = unsigned short;

extern "C" {
// The user_-prefixed variables and the plain ones are written together by publish. ibcntl has no
// user_ twin.
int user_ibsta = 0;
int user_iberr = 0;
int user_ibcnt = 0;
int ibsta = 0;
int iberr = 0;
int ibcnt = 0;
long ibcntl = 0;
}

namespace {

// No real list is longer than every address of one bus with every secondary address.
constexpr std::size_t kLongestList = 31 * 32;

GpibBus& bus() {
    return GpibBus::instance();
}

// Status and count are rewritten on every call. The error variables change only when the error bit
// is set, so they keep the last error after later successful calls. ibcnt truncates the count to
// int, while ibcntl keeps the full long value.
void publish(const GpibResult& result) {
    user_ibsta = ibsta = result.status;
    if ((result.status & corvix::sim::gpib::kError) != 0) {
        user_iberr = iberr = result.error;
    }
    ibcntl = result.count;
    user_ibcnt = ibcnt = static_cast<int>(result.count);
}

// An address list ends at the no-address value; a null list is empty.
GpibBus::Addresses addresses(const Addr4882* list) {
    GpibBus::Addresses result;
    // The scan stops at kNoAddress, at a null list, or after kLongestList (992) entries. An
    // unterminated list is therefore read for at most 992 entries.
    for (std::size_t i = 0; list != nullptr && i < kLongestList; ++i) {
        if (list[i] == corvix::sim::gpib::kNoAddress) {
            break;
        }
        result.push_back(list[i]);
    }
    return result;
}

// The no-address value becomes an empty list, so Send with no address hands the bus no listeners.
GpibBus::Addresses single(Addr4882 address) {
    if (address == corvix::sim::gpib::kNoAddress) {
        return {};
    }
    return {address};
}

// A null buffer or a count of zero or less becomes empty data, not an error here.
std::string_view bytes(const void* buffer, long count) {
    if (buffer == nullptr || count <= 0) {
        return {};
    }
    return {static_cast<const char*>(buffer), static_cast<std::size_t>(count)};
}

// Every returned value is copied, so the caller's array must have room for all of them. Nothing is
// written when the list is empty.
void store(const std::vector<short>& values, short* results) {
    if (results != nullptr && !values.empty()) {
        std::memcpy(results, values.data(), values.size() * sizeof(short));
    }
}

}  // namespace

extern "C" {

// The descriptor calls also return ibsta, while the 488.2 routines below return nothing and report
// only through the status variables.
int ibonl(int ud, int v) {
    publish(bus().online(ud, v));
    return ibsta;
}

int ibtmo(int ud, int v) {
    publish(bus().setTimeout(ud, v));
    return ibsta;
}

int ibloc(int ud) {
    publish(bus().goToLocal(ud));
    return ibsta;
}

// Any nonzero v turns remote enable on.
int ibsre(int ud, int v) {
    publish(bus().setRemoteEnable(ud, v != 0));
    return ibsta;
}

void SendIFC(int board) {
    publish(bus().sendInterfaceClear(board));
}

void Send(int board, Addr4882 address, const void* buffer, long count, int endMode) {
    publish(bus().send(board, single(address), bytes(buffer, count), endMode));
}

void SendList(int board, const Addr4882* list, const void* buffer, long count, int endMode) {
    publish(bus().send(board, addresses(list), bytes(buffer, count), endMode));
}

void SendSetup(int board, const Addr4882* list) {
    publish(bus().sendSetup(board, addresses(list)));
}

void SendDataBytes(int board, const void* buffer, long count, int endMode) {
    publish(bus().sendDataBytes(board, bytes(buffer, count), endMode));
}

void Receive(int board, Addr4882 address, void* buffer, long count, int termination) {
    publish(bus().receive(board, address, static_cast<char*>(buffer), count, termination));
}

void ReceiveSetup(int board, Addr4882 address) {
    publish(bus().receiveSetup(board, address));
}

void RcvRespMsg(int board, void* buffer, long count, int termination) {
    publish(bus().receiveResponse(board, static_cast<char*>(buffer), count, termination));
}

// Found addresses are copied out after publishing, each narrowed to unsigned short. The results
// array must hold as many entries as the bus found.
void FindLstn(int board, const Addr4882* candidates, Addr4882* results, int limit) {
    GpibBus::Addresses found;
    publish(bus().findListeners(board, addresses(candidates), found, limit));
    for (std::size_t i = 0; results != nullptr && i < found.size(); ++i) {
        results[i] = static_cast<Addr4882>(found[i]);
    }
}

void DevClear(int board, Addr4882 address) {
    publish(bus().clearDevices(board, single(address)));
}

void DevClearList(int board, const Addr4882* list) {
    publish(bus().clearDevices(board, addresses(list)));
}

void EnableRemote(int board, const Addr4882* list) {
    publish(bus().enableRemote(board, addresses(list)));
}

void EnableLocal(int board, const Addr4882* list) {
    publish(bus().enableLocal(board, addresses(list)));
}

void SetRWLS(int board, const Addr4882* list) {
    publish(bus().remoteWithLockout(board, addresses(list)));
}

void SendLLO(int board) {
    publish(bus().localLockout(board));
}

void AllSpoll(int board, const Addr4882* list, short* results) {
    std::vector<short> values;
    publish(bus().pollAll(board, addresses(list), values));
    store(values, results);
}

// The result is written even when the call fails. It holds 0 unless the bus stored a value.
void ReadStatusByte(int board, Addr4882 address, short* result) {
    short value = 0;
    publish(bus().readStatusByte(board, address, value));
    if (result != nullptr) {
        *result = value;
    }
}

void FindRQS(int board, const Addr4882* list, short* result) {
    short value = 0;
    publish(bus().findRequester(board, addresses(list), value));
    if (result != nullptr) {
        *result = value;
    }
}

void TestSRQ(int board, short* result) {
    short value = 0;
    publish(bus().testServiceRequest(board, value));
    if (result != nullptr) {
        *result = value;
    }
}

// This blocks inside the bus until it returns. Only then are the status variables updated and the
// result written.
void WaitSRQ(int board, short* result) {
    short value = 0;
    publish(bus().waitServiceRequest(board, value));
    if (result != nullptr) {
        *result = value;
    }
}

void SendCmds(int board, const void* buffer, long count) {
    publish(bus().sendCommands(board, bytes(buffer, count)));
}

void Trigger(int board, Addr4882 address) {
    publish(bus().trigger(board, single(address)));
}

void TriggerList(int board, const Addr4882* list) {
    publish(bus().trigger(board, addresses(list)));
}

void ResetSys(int board, const Addr4882* list) {
    publish(bus().resetSystem(board, addresses(list)));
}

void TestSys(int board, const Addr4882* list, short* results) {
    std::vector<short> values;
    publish(bus().testSystem(board, addresses(list), values));
    store(values, results);
}

void PPoll(int board, short* result) {
    short value = 0;
    publish(bus().parallelPoll(board, value));
    if (result != nullptr) {
        *result = value;
    }
}

void PPollConfig(int board, Addr4882 address, int dataLine, int lineSense) {
    publish(bus().configureParallelPoll(board, address, dataLine, lineSense));
}

void PPollUnconfig(int board, const Addr4882* list) {
    publish(bus().unconfigureParallelPoll(board, addresses(list)));
}

void PassControl(int board, Addr4882 address) {
    publish(bus().passControl(board, address));
}

// A null pointer is treated as an empty placement string. The number of instruments placed is
// returned.
int corvix_gpibsim_configure(const char* placements) {
    return bus().configure(placements != nullptr ? placements : "");
}

void corvix_gpibsim_set_reply_delay(int milliseconds) {
    bus().setReplyDelay(milliseconds);
}

// Returns 0 when the bus accepted the event and -1 otherwise.
int corvix_gpibsim_raise_event(int board, int address, unsigned bits) {
    return bus().raiseInternalEvent(board, address, bits) ? 0 : -1;
}

// Returns -1 when no instrument is at board/address, otherwise 1 for remote and 0 for local.
int corvix_gpibsim_is_remote(int board, int address) {
    const auto remote = bus().isRemote(board, address);
    return remote ? (*remote ? 1 : 0) : -1;
}

// Each logged message is followed by a newline, and at most size-1 bytes are copied before a
// terminating NUL. The full length is returned, so a value of size or more means the text was cut.
// For messages "*IDN?" and "*RST", the text is 11 bytes; with size 8, the copy is "*IDN?\n*" plus
// NUL and the return is 11. Returns -1 when no instrument is there.
long corvix_gpibsim_command_log(int board, int address, char* buffer, long size) {
    const auto log = bus().commandLog(board, address);
    if (!log) {
        return -1;
    }
    std::string text;
    for (const std::string& message : *log) {
        text += message + "\n";
    }
    if (buffer != nullptr && size > 0) {
        const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<long>(text.size());
}

}  // extern "C"
