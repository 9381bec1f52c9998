// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvix {

class DeviceLink;

// What the "Serial Poll" dialog shows: five values from the active device's serial poll, the
// first being the instrument's status byte. Only their low eight bits are shown.
class SerialPollValues {
public:
    static constexpr int kCount = 5;

    std::array<uint16_t, kCount> values{};

    // Fills the values from the link. A link fills only the status byte and leaves the others
    // at 0; a failed poll leaves the values as the link left them.
    bool poll(DeviceLink& link);

    // "0x41" and "01000001" for 0x41: the low eight bits, most significant bit first.
    static std::string hex(uint16_t value);
    static std::string binary(uint16_t value);
};

}  // namespace corvix
