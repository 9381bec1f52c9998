// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvix {

// Binary payloads cross a link that cannot carry 8-bit data (RS232) as upper-case hex text,
// two characters a byte, high nibble first.
std::string BinaryToHexAscii(const uint8_t* bytes, size_t length);

// The reverse. Fails on an odd length or on any character outside "0"-"9", "A"-"F" (lower
// case included); out is left untouched then.
bool HexAsciiToBinary(std::string_view hex, std::vector<uint8_t>& out);

}  // namespace corvix
