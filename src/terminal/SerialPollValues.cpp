// SPDX-License-Identifier: MIT
#include "terminal/SerialPollValues.h"

#include "comm/DeviceLink.h"
#include "shell/Strings.h"

namespace corvix {

bool SerialPollValues::poll(DeviceLink& link) {
    // A non-zero result of the link's serial poll counts as success.
    return link.serialPoll(values[0]) != 0;
}

std::string SerialPollValues::hex(uint16_t value) {
    // Only the low byte is formatted, with lower-case hex digits: 0x1A5 gives "0xa5".
    return formatText("0x%2.2x", value & 0xFF);
}

std::string SerialPollValues::binary(uint16_t value) {
    std::string digits(8, '0');
    for (int bit = 0; bit < 8; ++bit) {
        // String position 0 holds bit 7 (0x80) and position 7 holds bit 0.
        if (value & (0x80 >> bit)) {
            digits[static_cast<size_t>(bit)] = '1';
        }
    }
    return digits;
}

}  // namespace corvix
