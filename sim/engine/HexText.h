// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

// Binary data as upper-case hexadecimal text, the form binary payloads take on the RS232 port.
class HexText {
public:
    static std::string encode(std::string_view bytes);
    // Null when the length is odd or a character is not 0-9 or A-F (lower case is refused).
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace corvix::sim
