// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvix {

// How received bytes look in the terminal's output. Both forms give plain ASCII with "\r\n"
// line ends, so whatever the instrument sends cannot disturb the pane that shows it.

// Text form: printable characters and tabs as they are, every line feed as the end of a line
// ("\r\n"; a carriage return before it is kept, not doubled), every other byte as '.'.
// afterCarriageReturn: the output shown so far ends with '\r'.
std::string formatReceivedText(const uint8_t* bytes, size_t count, bool afterCarriageReturn);

// Hex form: lines of 16 bytes, "%-48s  %-16s\r\n" of the hex column (two upper-case digits and a
// blank per byte) and the character column (the byte when printable, '.' otherwise).
std::string formatHexDump(const uint8_t* bytes, size_t count);

}  // namespace corvix
