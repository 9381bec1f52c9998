// SPDX-License-Identifier: MIT
#include "terminal/OutputFormat.h"

#include <algorithm>

#include "shell/Strings.h"

namespace corvix {

namespace {

constexpr size_t kBytesPerLine = 16;

bool printable(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// Each byte adds three characters, so 16 bytes fill the 48-character hex column exactly. The
// padding keeps the character column aligned on a shorter last line: 3 bytes give 9 characters and
// 39 blanks.
std::string hexLine(const uint8_t* bytes, size_t count) {
    std::string hex;
    std::string characters;
    for (size_t i = 0; i < count; ++i) {
        hex += formatText("%02X ", bytes[i]);
        characters += printable(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
    }
    return formatText("%-48s  %-16s\r\n", hex.c_str(), characters.c_str());
}

}  // namespace

std::string formatReceivedText(const uint8_t* bytes, size_t count, bool afterCarriageReturn) {
    std::string text;
    // Every byte yields one character, a lone line feed two.
    text.reserve(count + 1);
    // Carried over from the previous call, so "\r" at the end of one read and "\n" at the start of
    // the next become "\r\n", not "\r\r\n".
    bool previousWasReturn = afterCarriageReturn;
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (byte == '\n') {
            text += previousWasReturn ? "\n" : "\r\n";
        } else if (byte == '\r' || byte == '\t' || printable(byte)) {
            text += static_cast<char>(byte);
        } else {
            text += '.';
        }
        previousWasReturn = byte == '\r';
    }
    return text;
}

std::string formatHexDump(const uint8_t* bytes, size_t count) {
    std::string dump;
    for (size_t start = 0; start < count; start += kBytesPerLine) {
        // The last line takes what is left: 20 bytes give a line of 16 and one of 4.
        dump += hexLine(bytes + start, std::min(kBytesPerLine, count - start));
    }
    return dump;
}

}  // namespace corvix
