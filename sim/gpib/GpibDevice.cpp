// SPDX-License-Identifier: MIT
#include "gpib/GpibDevice.h"

#include "engine/Limits.h"

namespace corvix::sim::gpib {

// Each device owns its engine, which is built from the preset and the bus address widened to 64
// bits.
GpibDevice::GpibDevice(const Preset& preset, int address)
    : engine_(std::make_unique<Engine>(preset, static_cast<std::uint64_t>(address))) {}

void GpibDevice::listen(std::string_view bytes, bool end) {
    // When the bytes already held plus the new ones would pass kMaxMessageBytes, the whole partial
    // message is dropped and an error is recorded, with no reply. Later bytes then start a fresh
    // message.
    if (input_.size() + bytes.size() > kMaxMessageBytes) {
        input_.clear();
        engine_->recordCommandError(CommandError::MessageTooLong);
        return;
    }
    input_.append(bytes);
    if (!end) {
        return;
    }
    // A new message replaces a reply that was never read, as a query interrupted.
    std::string reply = engine_->execute(input_, Port::Gpib);
    input_.clear();
    output_ = std::move(reply);
    outputPos_ = 0;
}

std::size_t GpibDevice::talk(char* buffer, std::size_t count, int stopCharacter, bool& end) {
    std::size_t moved = 0;
    end = false;
    // Copying stops at count bytes, at the end of the reply, or just after the stop character,
    // which is copied too.
    while (moved < count && outputPos_ < output_.size()) {
        const char c = output_[outputPos_++];
        buffer[moved++] = c;
        if (stopCharacter >= 0 && static_cast<unsigned char>(c) == stopCharacter) {
            end = true;
            break;
        }
    }
    // End is reported only when this call moved bytes, so a read with nothing pending returns 0
    // with end false. For the reply "1.5\n" read with count 2, the call returns "1." with end
    // false, and the next call returns "5\n" with end true.
    if (outputPos_ == output_.size() && moved > 0) {
        end = true;  // EOI comes with the reply's last byte
        output_.clear();
        outputPos_ = 0;
    }
    return moved;
}

// Device clear drops both a half-received message and an unread reply before the engine clears
// itself.
void GpibDevice::clear() {
    input_.clear();
    output_.clear();
    outputPos_ = 0;
    engine_->deviceClear();
}

}  // namespace corvix::sim::gpib
