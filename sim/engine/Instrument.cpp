// SPDX-License-Identifier: MIT
#include "engine/Instrument.h"

#include <cstddef>

namespace corvix::sim {

namespace {

struct ChannelDefault {
    Waveshape shape;
    double frequency;
    double amplitude;
};

// Power-on signals of the inputs; instruments with more channels repeat the table.
constexpr ChannelDefault kChannelDefaults[] = {
    {Waveshape::Sine, 1000.0, 1.0},
    {Waveshape::Square, 1000.0, 0.5},
    {Waveshape::Noise, 0.0, 0.2},
    {Waveshape::Sine, 10000.0, 0.3},
};

}  // namespace

Instrument::Instrument(const Preset& preset, std::uint64_t seed)
    : headerMode(preset.initialHeaderMode), media(preset, seed), preset_(&preset), seed_(seed) {
    reset();
}

void Instrument::reset() {
    // Only the panel settings and channels are rebuilt here; status registers, errors, memories
    // and media keep their values.
    settings = PanelSettings::powerOn(preset_->channelCount);
    channels.clear();
    constexpr std::size_t kDefaults = std::size(kChannelDefaults);
    for (int i = 0; i < preset_->channelCount; ++i) {
        // Channels beyond the table reuse it in order: with six channels, channels 5 and 6 get the
        // first two defaults.
        const ChannelDefault& d = kChannelDefaults[static_cast<std::size_t>(i) % kDefaults];
        // Each channel gets its own seed (seed * 31 + index), so the same instrument seed always
        // gives the same signals per channel.
        channels.emplace_back(d.shape, d.frequency, d.amplitude,
                              seed_ * 31u + static_cast<std::uint64_t>(i));
    }
}

void Instrument::trigger() {
    ++triggers;
    raiseInternalEvent(kAcquisitionComplete);
}

void Instrument::setClock(const std::tm& wallTime) {
    std::tm copy = wallTime;
    // Only the offset from the host clock is stored, so the set time keeps advancing; the given
    // time is read as UTC by timegm.
    clockOffset_ =
        static_cast<long long>(timegm(&copy)) - static_cast<long long>(std::time(nullptr));
}

std::tm Instrument::clock() const {
    // Adding the offset to the current host time gives the set time plus whatever has elapsed
    // since it was set.
    const std::time_t now = static_cast<std::time_t>(std::time(nullptr) + clockOffset_);
    std::tm result{};
    gmtime_r(&now, &result);
    return result;
}

void Instrument::recordCommandError(CommandError error) {
    // Only the latest code is kept; a second error before it is read replaces the first.
    commandError_ = static_cast<int>(error);
    setEventStatus(kCommandErrorBit);
}

void Instrument::recordExecutionError(ExecutionError error) {
    executionError_ = static_cast<int>(error);
    setEventStatus(kExecutionErrorBit);
}

int Instrument::takeCommandError() {
    // Reading clears the code, so a second read returns 0 until a new error is recorded.
    const int value = commandError_;
    commandError_ = 0;
    return value;
}

int Instrument::takeExecutionError() {
    const int value = executionError_;
    executionError_ = 0;
    return value;
}

void Instrument::setEventStatus(unsigned bits) {
    // Bits accumulate until takeEventStatus reads them; only the low 8 bits are kept.
    eventStatus_ |= bits & 0xFFu;
    updateServiceRequest();
}

unsigned Instrument::takeEventStatus() {
    const unsigned value = eventStatus_;
    eventStatus_ = 0;
    // Clearing the register can drop the summary, which re-arms the edge detection for the next
    // request.
    updateServiceRequest();
    return value;
}

void Instrument::raiseInternalEvent(unsigned bits) {
    // The internal state register is 16 bits wide; its bits also stay set until read.
    internalState_ |= bits & 0xFFFFu;
    updateServiceRequest();
}

unsigned Instrument::takeInternalState() {
    const unsigned value = internalState_;
    internalState_ = 0;
    updateServiceRequest();
    return value;
}

void Instrument::setEventEnable(unsigned mask) {
    eventEnable_ = mask & 0xFFu;
    updateServiceRequest();
}

void Instrument::setServiceEnable(unsigned mask) {
    // Bit 6 is the summary itself and cannot enable anything.
    serviceEnable_ = mask & 0xBFu;
    updateServiceRequest();
}

void Instrument::setInternalEnable(unsigned mask) {
    internalEnable_ = mask & 0xFFFFu;
    updateServiceRequest();
}

void Instrument::clearStatus() {
    eventStatus_ = 0;
    internalState_ = 0;
    commandError_ = 0;
    executionError_ = 0;
    requestPending_ = false;
    requestEdge_ = false;
    updateServiceRequest();
}

std::uint8_t Instrument::summaryBits() const {
    std::uint8_t bits = 0;
    // Only two summaries exist: bit 0 for enabled internal state bits and bit 5 for enabled event
    // status bits.
    if ((internalState_ & internalEnable_) != 0) {
        bits |= kInternalSummary;
    }
    if ((eventStatus_ & eventEnable_) != 0) {
        bits |= kEventSummary;
    }
    return bits;
}

std::uint8_t Instrument::statusByte() const {
    const std::uint8_t bits = summaryBits();
    // The master summary is computed from the enables on every call, so unlike serialPoll it does
    // not depend on an earlier edge.
    const bool master = (bits & serviceEnable_) != 0;
    return static_cast<std::uint8_t>(bits | (master ? kRequestService : 0));
}

std::uint8_t Instrument::serialPoll() {
    // The poll reports the latched request, not the current summary, and clears only that latch;
    // summaryWasSet_ stays, so another request needs the summary to drop and rise again.
    const std::uint8_t value =
        static_cast<std::uint8_t>(summaryBits() | (requestPending_ ? kRequestService : 0));
    requestPending_ = false;
    return value;
}

bool Instrument::takeServiceRequestEdge() {
    const bool edge = requestEdge_;
    requestEdge_ = false;
    return edge;
}

void Instrument::updateServiceRequest() {
    // A request is raised when an enabled summary bit becomes set, not while it stays set.
    const bool summary = (summaryBits() & serviceEnable_) != 0;
    if (summary && !summaryWasSet_) {
        requestPending_ = true;
        requestEdge_ = true;
    }
    // Every register or enable change calls this, so the remembered state always matches the last
    // computed summary.
    summaryWasSet_ = summary;
}

}  // namespace corvix::sim
