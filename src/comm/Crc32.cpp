// SPDX-License-Identifier: MIT
#include "comm/Crc32.h"

#include <array>
#include <cstdio>

namespace corvix {

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

// Built once, on first use.
const std::array<uint32_t, 256>& table() {
    // The function-local static is initialised on first call only; C++ makes that initialisation
    // thread-safe.
    static const std::array<uint32_t, 256> entries = [] {
        std::array<uint32_t, 256> built{};
        for (uint32_t i = 0; i < built.size(); ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) {
                // Each of the eight steps shifts right once and applies the polynomial when the
                // bit shifted out was 1.
                value = (value & 1u) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
            }
            built[i] = value;
        }
        return built;
    }();
    return entries;
}

}  // namespace

uint32_t Crc32::of(const uint8_t* bytes, size_t length) {
    const std::array<uint32_t, 256>& entries = table();
    // The register starts at all ones and is complemented at the end; an empty input gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        // The low byte of the register XORed with the input byte selects the table entry.
        crc = entries[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

std::string Crc32::text(uint32_t crc) {
    char digits[9];
    // Zero-padding keeps the text at eight digits: 0x1A gives "0000001a".
    std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(crc));
    return digits;
}

}  // namespace corvix
