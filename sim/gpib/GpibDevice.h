// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvix::sim::gpib {

// One simulated instrument on the bus: its engine and the bytes in flight to and from it.
class GpibDevice {
public:
    GpibDevice(const Preset& preset, int address);

    Engine& engine() { return *engine_; }

    // Data bytes arrive while the device listens; end marks the last byte of a message (EOI).
    void listen(std::string_view bytes, bool end);
    bool hasOutput() const { return outputPos_ < output_.size(); }
    bool atReplyStart() const { return outputPos_ == 0; }
    // Talks up to count bytes; stops after the byte equal to stopCharacter when that is not
    // negative. end tells whether the message ended (EOI) or the stop character was seen.
    std::size_t talk(char* buffer, std::size_t count, int stopCharacter, bool& end);
    // Selected or universal device clear.
    void clear();
    std::uint8_t poll() { return engine_->serialPoll(); }
    bool requestingService() const { return engine_->serviceRequested(); }

    int parallelPollLine = 0;  // 1..8 once configured
    int parallelPollSense = 0;

private:
    std::unique_ptr<Engine> engine_;
    std::string input_;
    std::string output_;
    std::size_t outputPos_ = 0;
};

}  // namespace corvix::sim::gpib
