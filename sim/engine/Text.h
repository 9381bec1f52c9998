// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

// Small text helpers shared by the command handlers.
class Text {
public:
    static bool isSpace(char c);
    static std::string_view trim(std::string_view text);
    static std::string upper(std::string_view text);
    // Upper case with every run of blanks reduced to one blank.
    static std::string normalized(std::string_view text);
    // Comma-separated fields, blanks around them removed; commas inside quotes do not split,
    // and one pair of surrounding quotes is removed from a field.
    static std::vector<std::string> fields(std::string_view text);
    static std::optional<long> integer(std::string_view text);
    static std::optional<double> number(std::string_view text);
    // "\n", "\r", "\t" and "\\" written as two characters become the one character.
    static std::string unescape(std::string_view text);
    static std::string escape(std::string_view text);
    // Printable form of wire bytes for logs, cut after limit characters.
    static std::string printable(std::string_view bytes, std::size_t limit);
};

}  // namespace corvix::sim
