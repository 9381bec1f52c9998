// SPDX-License-Identifier: MIT
#include "comm/HexAscii.h"

namespace corvix {

namespace {

// Indexed by a nibble value 0 to 15 and upper case only, matching what nibbleOf accepts when
// decoding.
constexpr char kDigits[] = "0123456789ABCDEF";

// Returns -1 for lower-case hex and any other character, and that -1 makes HexAsciiToBinary fail.
int nibbleOf(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string BinaryToHexAscii(const uint8_t* bytes, size_t length) {
    // Example: byte 0x3C gives 0x3C >> 4 = 3 for '3' and 0x3C & 0x0F = 12 for 'C', so "3C".
    std::string hex(length * 2, '0');
    for (size_t i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

bool HexAsciiToBinary(std::string_view hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    // Decodes into a local vector so that out stays untouched on failure; it is moved into out
    // only after every pair has read.
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = nibbleOf(hex[2 * i]);
        int low = nibbleOf(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    out = std::move(bytes);
    return true;
}

}  // namespace corvix
