// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvix {

// The instrument's definite-length block: "#9", the byte count as exactly nine decimal
// digits, then that many bytes.
constexpr size_t kBlockHeaderSize = 11;
constexpr long kMaxBlockCount = 999999999;

// "#9" and count as nine digits with leading zeros; counts outside 0..999,999,999 cannot be
// framed and give an empty text.
std::string blockHeaderText(long count);

// Parses an 11-byte block header. False unless it is "#9" followed by nine digits; the count
// is only parsed, never allocated here: each caller applies its own size limit.
bool parseBlockHeader(const uint8_t* bytes, size_t length, long& count);

}  // namespace corvix
