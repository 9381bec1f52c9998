// SPDX-License-Identifier: MIT
#include "comm/GpibLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iterator>

#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// The shapes of the driver calls Corvix makes. Board-level calls take the board index; the
// ib calls take a unit descriptor and answer the new status word.
using UnitValueFunction = int (*)(int unit, int value);
using BoardFunction = void (*)(int board);
using AddressListFunction = void (*)(int board, const GpibAddress* addresses);
using FindListenersFunction = void (*)(int board, const GpibAddress* addresses,
                                       GpibAddress* results, int limit);
using PollAllFunction = void (*)(int board, const GpibAddress* addresses, int16_t* results);
using AddressFunction = void (*)(int board, GpibAddress address);
using AddressResultFunction = void (*)(int board, GpibAddress address, int16_t* result);
using BoardResultFunction = void (*)(int board, int16_t* result);
using SendFunction = void (*)(int board, GpibAddress address, const void* data, long count,
                              int endMode);
using ReceiveFunction = void (*)(int board, GpibAddress address, void* buffer, long count,
                                 int stopMode);
using CommandsFunction = void (*)(int board, const void* commands, long count);

// Every entry point of the driver, in the order they are looked up. The program calls only
// some of them; the required ones must all be there for the library to be used, so that a
// wrong library with a few matching names is refused rather than half used.
enum Entry : int {
    kIbonl,
    kIbtmo,
    kIbloc,
    kIbsre,
    kAllSpoll,
    kDevClear,
    kDevClearList,
    kEnableLocal,
    kEnableRemote,
    kFindLstn,
    kFindRQS,
    kPPoll,
    kPPollConfig,
    kPPollUnconfig,
    kPassControl,
    kRcvRespMsg,
    kReadStatusByte,
    kReceive,
    kReceiveSetup,
    kResetSys,
    kSend,
    kSendCmds,
    kSendDataBytes,
    kSendIFC,
    kSendLLO,
    kSendList,
    kSendSetup,
    kSetRWLS,
    kTestSRQ,
    kTestSys,
    kTrigger,
    kTriggerList,
    kWaitSRQ,
};

struct EntryPoint {
    Entry entry;
    const char* name;
    bool required;
};

// Row i must describe entry i, because lookUpEntryPoints stores the symbol named in row i in
// m_entries[i] and invoke indexes m_entries by Entry. The two static_asserts below check count and
// order at compile time. SendCmds and ibtmo are optional, so their wrappers can return false on a
// bound library.
constexpr EntryPoint kEntryPoints[] = {
    {kIbonl, "ibonl", true},
    {kIbtmo, "ibtmo", false},
    {kIbloc, "ibloc", false},
    {kIbsre, "ibsre", false},
    {kAllSpoll, "AllSpoll", false},
    {kDevClear, "DevClear", true},
    {kDevClearList, "DevClearList", false},
    {kEnableLocal, "EnableLocal", false},
    {kEnableRemote, "EnableRemote", false},
    {kFindLstn, "FindLstn", true},
    {kFindRQS, "FindRQS", false},
    {kPPoll, "PPoll", false},
    {kPPollConfig, "PPollConfig", false},
    {kPPollUnconfig, "PPollUnconfig", false},
    {kPassControl, "PassControl", false},
    {kRcvRespMsg, "RcvRespMsg", false},
    {kReadStatusByte, "ReadStatusByte", true},
    {kReceive, "Receive", true},
    {kReceiveSetup, "ReceiveSetup", false},
    {kResetSys, "ResetSys", false},
    {kSend, "Send", true},
    {kSendCmds, "SendCmds", false},
    {kSendDataBytes, "SendDataBytes", false},
    {kSendIFC, "SendIFC", true},
    {kSendLLO, "SendLLO", false},
    {kSendList, "SendList", false},
    {kSendSetup, "SendSetup", false},
    {kSetRWLS, "SetRWLS", false},
    {kTestSRQ, "TestSRQ", false},
    {kTestSys, "TestSys", false},
    {kTrigger, "Trigger", false},
    {kTriggerList, "TriggerList", false},
    {kWaitSRQ, "WaitSRQ", true},
};
// The table must hold exactly kEntryPointCount rows.
static_assert(std::size(kEntryPoints) == GpibLibrary::kEntryPointCount);

constexpr bool entryPointsInOrder() {
    for (size_t i = 0; i < std::size(kEntryPoints); ++i) {
        if (kEntryPoints[i].entry != static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(entryPointsInOrder(), "kEntryPoints[i] must describe entry i");

// The status variables under the names the driver exports them; the Linux driver uses the
// second, shorter names.
struct StatusVariable {
    const char* name;
    const char* fallback;
};
constexpr StatusVariable kStatusWord = {"user_ibsta", "ibsta"};
constexpr StatusVariable kErrorCode = {"user_iberr", "iberr"};
constexpr StatusVariable kCount = {"user_ibcnt", "ibcnt"};

// Returns null when neither name is exported.
volatile int* findVariable(void* handle, const StatusVariable& variable) {
    void* address = dlsym(handle, variable.name);
    if (!address) {
        address = dlsym(handle, variable.fallback);
    }
    return static_cast<volatile int*>(address);
}

}  // namespace

// Built on the first call only; construction does not load the driver.
GpibLibrary& GpibLibrary::instance() {
    // The driver stays loaded until the process ends: nothing unloads it at exit.
    static GpibLibrary library;
    return library;
}

GpibLibrary::GpibLibrary() {
    // Before a successful bind, the status pointers aim at an internal zero array, so status()
    // reads 0, 0, 0 rather than dereferencing null.
    pointStatusAtZeros();
}

std::string GpibLibrary::libraryName() {
    // A non-empty environment value overrides the profile setting, while an empty one is ignored.
    const char* fromEnvironment = std::getenv(kEnvironmentName);
    if (fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return profile().getString("GPIB", "Library", kDefaultName);
}

bool GpibLibrary::initBoard(int board) {
    // The first successful call loads the driver through bind(). An out-of-range board returns
    // false without loading anything.
    if (board < 0 || board >= kBoards || !bind()) {
        return false;
    }
    if (!m_boardInitialised[board]) {
        // Interface clear is sent once per board per binding; unbind resets the flags, so it is
        // sent again after a reload.
        sendIfc(board);
        m_boardInitialised[board] = true;
    }
    m_interfaceInitialised = true;
    return true;
}

bool GpibLibrary::ready(int board) {
    // Only a call made before any board was initialised runs initBoard, and only for the board it
    // names. The result reflects just the binding and the board range.
    if (!m_interfaceInitialised) {
        initBoard(board);
    }
    return m_bound && board >= 0 && board < kBoards;
}

bool GpibLibrary::boardInitialised(int board) const {
    return board >= 0 && board < kBoards && m_boardInitialised[board];
}

bool GpibLibrary::bind() {
    if (m_bound) {
        return true;
    }
    const std::string name = libraryName();
    // RTLD_NOW resolves the library's symbols at once, so an incomplete driver fails here.
    // RTLD_LOCAL keeps its names from resolving symbols in libraries loaded later.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // m_bound stays false after a failure, so every later call tries to open the library again.
    if (!handle) {
        // No driver installed: GPIB devices fail without a message box, and say why when
        // asked.
        const char* why = dlerror();
        m_loadFailure =
            formatText(text(StringId::GpibLibraryMissing), name.c_str(), why ? why : "not found");
        return false;
    }
    m_loadFailure.clear();
    // Status variables are looked up only after every required entry point was found.
    if (!lookUpEntryPoints(handle) || !lookUpStatusVariables(handle)) {
        ui().showMessage(text(StringId::GpibProcAddressFailed), MessageIcon::Error,
                         text(StringId::GpibLibraryCaption));
        // Slots filled before the failure are cleared and the handle closed, so no pointer into
        // the unloaded library remains.
        m_entries.fill(nullptr);
        pointStatusAtZeros();
        dlclose(handle);
        return false;
    }
    m_handle = handle;
    m_bound = true;
    return true;
}

bool GpibLibrary::lookUpEntryPoints(void* handle) {
    bool complete = true;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_entries[i] = dlsym(handle, kEntryPoints[i].name);
        // The loop goes on past a missing required entry, so every slot is either set or null; one
        // missing required name is enough to return false.
        complete = complete && (m_entries[i] || !kEntryPoints[i].required);
    }
    return complete;
}

bool GpibLibrary::lookUpStatusVariables(void* handle) {
    m_status = findVariable(handle, kStatusWord);
    m_error = findVariable(handle, kErrorCode);
    m_count = findVariable(handle, kCount);
    return m_status && m_error && m_count;
}

void GpibLibrary::pointStatusAtZeros() {
    // Three slots: status word, error code and count, in that order.
    m_zeros.fill(0);
    m_status = &m_zeros[0];
    m_error = &m_zeros[1];
    m_count = &m_zeros[2];
}

// Returns to the constructor's state, so the next bind opens the library afresh and boards get
// interface clear again.
void GpibLibrary::unbind() {
    if (m_handle) {
        dlclose(m_handle);
    }
    m_handle = nullptr;
    m_bound = false;
    m_interfaceInitialised = false;
    m_boardInitialised.fill(false);
    m_entries.fill(nullptr);
    pointStatusAtZeros();
}

LinkStatus GpibLibrary::status() const {
    // The values are copied from the driver's exported variables as they stand now, which is after
    // the last call made.
    return {*m_status, *m_error, *m_count};
}

void GpibLibrary::markError() {
    if (m_bound) {
        *m_status = *m_status | status::kError;
    }
}

void GpibLibrary::setCount(int count) {
    if (m_bound) {
        *m_count = count;
    }
}

// Returns false when nothing was called, either because no driver is bound or because it lacks
// this entry; the driver's own outcome is read from status() afterwards. The stored pointer is
// cast to Function, so each wrapper must name the matching shape.
template <typename Function, typename... Args>
bool GpibLibrary::invoke(int index, Args... args) const {
    if (!m_bound || !m_entries[static_cast<size_t>(index)]) {
        return false;
    }
    reinterpret_cast<Function>(m_entries[static_cast<size_t>(index)])(args...);
    return true;
}

bool GpibLibrary::sendIfc(int board) {
    return invoke<BoardFunction>(kSendIFC, board);
}

bool GpibLibrary::setTimeoutCode(int board, int code) {
    // The status word the ib call returns is dropped, and the board index is passed as its unit
    // descriptor.
    return invoke<UnitValueFunction>(kIbtmo, board, code);
}

bool GpibLibrary::enableLocal(int board, const GpibAddress* addresses) {
    return invoke<AddressListFunction>(kEnableLocal, board, addresses);
}

bool GpibLibrary::setRemoteEnable(int board, int value) {
    return invoke<UnitValueFunction>(kIbsre, board, value);
}

bool GpibLibrary::enableRemote(int board, const GpibAddress* addresses) {
    return invoke<AddressListFunction>(kEnableRemote, board, addresses);
}

bool GpibLibrary::findListeners(int board, const GpibAddress* addresses, GpibAddress* results,
                                int limit) {
    return invoke<FindListenersFunction>(kFindLstn, board, addresses, results, limit);
}

bool GpibLibrary::pollAll(int board, const GpibAddress* addresses, int16_t* results) {
    return invoke<PollAllFunction>(kAllSpoll, board, addresses, results);
}

bool GpibLibrary::deviceClear(int board, GpibAddress address) {
    return invoke<AddressFunction>(kDevClear, board, address);
}

bool GpibLibrary::readStatusByte(int board, GpibAddress address, int16_t& statusByte) {
    return invoke<AddressResultFunction>(kReadStatusByte, board, address, &statusByte);
}

bool GpibLibrary::testServiceRequest(int board, int16_t& result) {
    return invoke<BoardResultFunction>(kTestSRQ, board, &result);
}

bool GpibLibrary::send(int board, GpibAddress address, const void* data, long count, int endMode) {
    return invoke<SendFunction>(kSend, board, address, data, count, endMode);
}

bool GpibLibrary::receive(int board, GpibAddress address, void* buffer, long count, int stopMode) {
    return invoke<ReceiveFunction>(kReceive, board, address, buffer, count, stopMode);
}

bool GpibLibrary::sendCommands(int board, const void* commands, long count) {
    // SendCmds is optional, so this can return false even while a driver is bound.
    return invoke<CommandsFunction>(kSendCmds, board, commands, count);
}

}  // namespace corvix
