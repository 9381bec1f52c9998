// SPDX-License-Identifier: MIT
#include "engine/HexText.h"

namespace corvix::sim {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Each byte becomes two characters, so the output is exactly twice the input length and reserve
// avoids regrowth.
std::string HexText::encode(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        // The cast to unsigned char keeps bytes of 0x80 and above from giving a negative value, so
        // both nibbles always index 0..15.
        const auto value = static_cast<unsigned char>(byte);
        // The high nibble comes first: byte 0x3A becomes "3", then "A".
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0F];
    }
    return text;
}

std::optional<std::string> HexText::decode(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 2);
    // The length is even here, so text[i + 1] is always in range.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text[i]);
        const int low = digitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The first character of each pair is the high nibble: "C1" gives 12 << 4 | 1 = 0xC1.
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

}  // namespace corvix::sim
