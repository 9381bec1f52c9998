// SPDX-License-Identifier: MIT
#include "engine/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvix::sim {

namespace {

// Strips only a matching pair of the same quote character on a field of at least two characters:
// "'ab'" gives ab, while "'ab\"" and a lone "'" stay as they are.
std::string_view unquote(std::string_view field) {
    if (field.size() >= 2 && (field.front() == '\'' || field.front() == '"') &&
        field.back() == field.front()) {
        return field.substr(1, field.size() - 2);
    }
    return field;
}

struct EscapePair {
    char code;
    char value;
};

// Shared by unescape and escape, so the two stay inverse for these four characters.
constexpr EscapePair kEscapes[] = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'\\', '\\'}};

}  // namespace

bool Text::isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Text::trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Text::upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// Example: "  long   mode " becomes "LONG MODE".
std::string Text::normalized(std::string_view text) {
    std::string result;
    bool blank = false;
    for (char c : trim(text)) {
        if (isSpace(c)) {
            blank = true;
            continue;
        }
        if (blank) {
            result += ' ';
            blank = false;
        }
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::vector<std::string> Text::fields(std::string_view text) {
    std::vector<std::string> result;
    // Text of blanks alone gives no fields, while "A," gives "A" and an empty second field.
    if (trim(text).empty()) {
        return result;
    }
    char quote = 0;
    std::size_t start = 0;
    // The loop runs one step past the end and treats that step as a comma, so the last field is
    // flushed. Inside quotes only the opening quote character closes, so `A,'x,y',B` gives A, x,y
    // and B; an unclosed quote keeps every later comma inside the last field.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? ',' : text[i];
        if (!end && quote != 0) {
            quote = (c == quote) ? 0 : quote;
        } else if (!end && (c == '\'' || c == '"')) {
            quote = c;
        } else if (c == ',') {
            result.emplace_back(unquote(trim(text.substr(start, i - start))));
            start = i + 1;
        }
    }
    return result;
}

std::optional<long> Text::integer(std::string_view text) {
    text = trim(text);
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and out-of-range values report an error, so "12x" and a
    // twenty-digit number both give nullopt.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Text::number(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Text::unescape(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An unknown escape or a trailing backslash is kept literally: "\q" stays as two
        // characters.
        if (c == '\\' && i + 1 < text.size()) {
            for (const EscapePair& pair : kEscapes) {
                if (text[i + 1] == pair.code) {
                    c = pair.value;
                    ++i;
                    break;
                }
            }
        }
        result += c;
    }
    return result;
}

std::string Text::escape(std::string_view text) {
    std::string result;
    for (char c : text) {
        bool escaped = false;
        for (const EscapePair& pair : kEscapes) {
            if (c == pair.value) {
                result += '\\';
                result += pair.code;
                escaped = true;
                break;
            }
        }
        if (!escaped) {
            result += c;
        }
    }
    return result;
}

std::string Text::printable(std::string_view bytes, std::size_t limit) {
    std::string result;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Printable ASCII is copied as is and every other byte written as \xHH, so a carriage
        // return appears as \x0D.
        if (c >= 0x20 && c < 0x7F) {
            result += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            result += hex;
        }
    }
    // Longer input keeps its first limit bytes and names the full size: 300 bytes with limit 8
    // give 8 characters then "... (300 bytes)".
    if (bytes.size() > limit) {
        result += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return result;
}

}  // namespace corvix::sim
