// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "comm/LinkStatus.h"

namespace corvix {

// A device on the bus as the driver takes it: the primary address. Lists of addresses end
// with kGpibNoAddress.
using GpibAddress = uint16_t;
constexpr GpibAddress kGpibNoAddress = 0xFFFF;

namespace gpibend {
// How Send ends the message.
constexpr int kNone = 0;      // no end signal: more of the message follows
constexpr int kNewline = 1;   // a line feed with EOI after the data
constexpr int kLastByte = 2;  // EOI with the last data byte
}  // namespace gpibend

namespace gpibstop {
// How Receive stops, besides at the requested count.
constexpr int kEoiOnly = 0x0100;
constexpr int kLineFeed = '\n';  // at EOI or after a line feed
}  // namespace gpibstop

// The GPIB driver library, bound once for the whole process and shared by every GpibLink.
// The driver is not part of Corvix and may be missing: it is loaded at run time by name and
// its entry points are looked up by name, so a machine without it still runs the program and
// only the GPIB devices fail.
//
// The driver keeps the status word, error code and count of its last call in global
// variables; status() reads them. While no library is bound they read as zeros.
class GpibLibrary {
public:
    static constexpr int kBoards = 4;
    static constexpr const char* kDefaultName = "libgpib.so.0";
    static constexpr const char* kEnvironmentName = "CORVIX_GPIB_LIBRARY";
    static constexpr int kEntryPointCount = 33;

    static GpibLibrary& instance();

    GpibLibrary(const GpibLibrary&) = delete;
    GpibLibrary& operator=(const GpibLibrary&) = delete;

    // Binds the library if needed and, the first time for this board in the process, sends
    // interface clear so that the PC is controller in charge. False when no usable library.
    bool initBoard(int board);
    // What every operation calls first: until some board has been initialised, initialises
    // this one. True when the library is bound and board is a board index.
    bool ready(int board);
    bool bound() const { return m_bound; }
    // Why the library is not bound, in words; empty while it is, or before it was tried.
    const std::string& loadFailure() const { return m_loadFailure; }
    bool boardInitialised(int board) const;
    // The library that binding loads: $CORVIX_GPIB_LIBRARY, else the profile's "GPIB"/"Library",
    // else the Linux driver's own name.
    static std::string libraryName();

    // Unloads the library and forgets every board, so that the next initialisation binds
    // afresh. The program never unbinds; tests do, to load another library or none.
    void unbind();

    LinkStatus status() const;
    // A transfer aborted by its progress callback reports an error like a failed driver call.
    void markError();
    void setCount(int count);

    // The driver's calls. Each returns false without calling when the library is not bound or
    // lacks the entry point; otherwise the driver's status variables tell how the call went.
    bool sendIfc(int board);
    bool setTimeoutCode(int board, int code);
    bool enableLocal(int board, const GpibAddress* addresses);
    bool setRemoteEnable(int board, int value);
    bool enableRemote(int board, const GpibAddress* addresses);
    bool findListeners(int board, const GpibAddress* addresses, GpibAddress* results, int limit);
    bool pollAll(int board, const GpibAddress* addresses, int16_t* results);
    bool deviceClear(int board, GpibAddress address);
    bool readStatusByte(int board, GpibAddress address, int16_t& statusByte);
    bool testServiceRequest(int board, int16_t& result);
    bool send(int board, GpibAddress address, const void* data, long count, int endMode);
    bool receive(int board, GpibAddress address, void* buffer, long count, int stopMode);
    bool sendCommands(int board, const void* commands, long count);

private:
    GpibLibrary();

    bool bind();
    bool lookUpEntryPoints(void* handle);
    bool lookUpStatusVariables(void* handle);
    void pointStatusAtZeros();
    template <typename Function, typename... Args>
    bool invoke(int index, Args... args) const;

    void* m_handle = nullptr;
    bool m_bound = false;
    std::string m_loadFailure;
    bool m_interfaceInitialised = false;
    std::array<bool, kBoards> m_boardInitialised{};
    std::array<void*, kEntryPointCount> m_entries{};
    // The driver's status word, error code and count; the zeros below while unbound.
    volatile int* m_status = nullptr;
    volatile int* m_error = nullptr;
    volatile int* m_count = nullptr;
    std::array<int, 3> m_zeros{};
};

}  // namespace corvix
