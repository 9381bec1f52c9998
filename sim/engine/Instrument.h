// SPDX-License-Identifier: MIT
#pragma once

#include "engine/ErrorCodes.h"
#include "engine/HardCopyState.h"
#include "engine/MediaStore.h"
#include "engine/Modes.h"
#include "engine/PanelSettings.h"
#include "engine/Preset.h"
#include "engine/WaveformGenerator.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace corvix::sim {

// How the RS232 port frames text ("COMM_RS232").
struct Rs232Settings {
    char inputEnd = '\r';
    std::string outputEnd = "\r\n";
    std::string serviceRequestText = "SRQ";
    bool hardwareHandshake = true;
};

// The simulated instrument's state. The plain settings are public: commands, transports and
// tests read and change them directly; the status registers keep their own rules.
class Instrument {
public:
    // Standard event status register bits ("*ESR?").
    static constexpr unsigned kOperationComplete = 0x01;
    static constexpr unsigned kQueryError = 0x04;
    static constexpr unsigned kExecutionErrorBit = 0x10;
    static constexpr unsigned kCommandErrorBit = 0x20;
    static constexpr unsigned kPowerOn = 0x80;
    // Internal state register bit ("INR?") set when a triggered acquisition completes.
    static constexpr unsigned kAcquisitionComplete = 0x01;
    // Status byte bits.
    static constexpr std::uint8_t kInternalSummary = 0x01;
    static constexpr std::uint8_t kEventSummary = 0x20;
    static constexpr std::uint8_t kRequestService = 0x40;

    static constexpr int kMemoryCount = 4;

    Instrument(const Preset& preset, std::uint64_t seed);

    const Preset& preset() const { return *preset_; }

    HeaderMode headerMode;
    ByteOrder byteOrder = ByteOrder::High;
    Rs232Settings rs232;
    bool remote = false;
    bool localLockout = false;
    int deviceClears = 0;
    int triggers = 0;
    std::vector<std::string> frontPanelCodes;  // "$$SY_FP" arguments, oldest first
    std::vector<std::string> pointerEvents;    // "$$SY_XY" arguments, oldest first
    std::vector<WaveformGenerator> channels;
    std::array<std::vector<std::uint8_t>, kMemoryCount> memories;  // M1..M4, empty when unset
    HardCopyState hardCopy;
    // Timebase, trigger and channels: what a panel saves and restores.
    PanelSettings settings;
    MediaStore media;

    // "*RST": the acquisition set-up and the panel settings return to their defaults; memories
    // and errors stay.
    void reset();
    // A trigger starts an acquisition, which completes at once.
    void trigger();

    void setClock(const std::tm& wallTime);
    std::tm clock() const;

    void recordCommandError(CommandError error);
    void recordExecutionError(ExecutionError error);
    int takeCommandError();
    int takeExecutionError();

    void setEventStatus(unsigned bits);
    unsigned takeEventStatus();
    void raiseInternalEvent(unsigned bits);
    unsigned takeInternalState();
    void setEventEnable(unsigned mask);
    void setServiceEnable(unsigned mask);
    void setInternalEnable(unsigned mask);
    unsigned eventEnable() const { return eventEnable_; }
    unsigned serviceEnable() const { return serviceEnable_; }
    unsigned internalEnable() const { return internalEnable_; }
    void clearStatus();

    // "*STB?": the summary bits with the master summary in bit 6.
    std::uint8_t statusByte() const;
    // A serial poll: the status byte with the request bit, which the poll clears.
    std::uint8_t serialPoll();
    // True while the instrument asserts its service request.
    bool serviceRequested() const { return requestPending_; }
    // True once for each new service request, so that a port announces it once.
    bool takeServiceRequestEdge();

private:
    std::uint8_t summaryBits() const;
    void updateServiceRequest();

    const Preset* preset_;
    std::uint64_t seed_;
    long long clockOffset_ = 0;
    int commandError_ = 0;
    int executionError_ = 0;
    unsigned eventStatus_ = kPowerOn;
    unsigned internalState_ = 0;
    unsigned eventEnable_ = 0;
    unsigned serviceEnable_ = 0;
    unsigned internalEnable_ = 0;
    bool summaryWasSet_ = false;
    bool requestPending_ = false;
    bool requestEdge_ = false;
};

}  // namespace corvix::sim
