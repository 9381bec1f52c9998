// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "comm/DeviceLink.h"
#include "comm/GpibLibrary.h"

namespace corvix {

// An instrument on a GPIB bus behind one of the PC's interface boards 0 to 3 (bus kinds 1 to
// 4), addressed by its primary address. The PC is always controller in charge. Every call
// goes through the one process-wide GpibLibrary; without a driver library every operation
// that needs the bus fails quietly with 0.
class GpibLink : public DeviceLink {
public:
    // Transfers are split so that the progress callback runs between the pieces and a long
    // transfer can be cancelled.
    static constexpr int kWriteChunk = 32768;
    static constexpr int kReadChunk = 10240;
    // The driver's longest time-out code (1000 s).
    static constexpr int kLongestTimeoutCode = 17;

    GpibLink(int busKind, std::string address, std::string auxSettings = {});

    std::string GetAddressString() const override { return m_address; }
    int Init() override;
    int Remote() override;
    int GoToLocal() override;
    int IsPresent() override;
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
    int SendBusCommands(const uint8_t* bytes, int count) override;
    int GetStatus(int& status, int& error, int& count) override;
    int WaitForOPC() override;
    int WaitForSRQ(float seconds) override;
    void DeviceClear() override;
    int CanSendBinary() override { return 1; }

    // The driver's time-out code for a time-out of seconds: the shortest that is not
    // shorter, 0 (no limit) for 0 or less, nothing beyond the longest code.
    static std::optional<int> timeoutCodeFor(float seconds);

private:
    int board() const { return gpibBoardOf(busKind); }
    GpibAddress address() const { return static_cast<GpibAddress>(GetAddress()); }
    bool ready();
    static bool succeeded();
    static int localResult();
    int writeText(const std::string& command, int endMode);
    int writeChunked(const uint8_t* bytes, int length, int lastEndMode);
    int readText(char* buffer, int capacity, int stopMode);
    // Receives one piece of a binary read; its byte count, or -1 when the driver failed.
    int receiveChunk(uint8_t* at, int size, bool& ended);
    // Reports done bytes to the progress callback; true when it asks to abort, which then
    // counts as a driver error.
    bool progressAborts(int done);
    bool serviceRequested();

    std::string m_address;
};

}  // namespace corvix
