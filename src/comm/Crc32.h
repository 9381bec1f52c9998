// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvix {

// The checksum that closes every file and firmware block in both directions: CRC-32 of IEEE
// 802.3 (reflected, initial value all ones, final complement).
class Crc32 {
public:
    static uint32_t of(const uint8_t* bytes, size_t length);
    // The checksum as the instrument writes it: eight lower-case hexadecimal digits.
    static std::string text(uint32_t crc);
};

}  // namespace corvix
