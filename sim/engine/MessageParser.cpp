// SPDX-License-Identifier: MIT
#include "engine/MessageParser.h"

#include "engine/HexText.h"
#include "engine/Text.h"

#include <cctype>

namespace corvix::sim {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A prefix has one to five characters, starts with a letter and holds only letters and digits,
// e.g. "C1".
bool validPrefix(std::string_view prefix) {
    if (prefix.empty() || prefix.size() > 5 || !isLetter(prefix.front())) {
        return false;
    }
    for (char c : prefix) {
        if (!isLetter(c) && !isDigit(c)) {
            return false;
        }
    }
    return true;
}

// A mnemonic may use '_', '*' and '$' so that "*IDN" and "$$SY_FP" pass, but must not start with a
// digit.
bool validMnemonic(std::string_view mnemonic) {
    if (mnemonic.empty() || isDigit(mnemonic.front())) {
        return false;
    }
    for (char c : mnemonic) {
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '*' && c != '$') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Units with a scan error are still appended, unparsed, so the caller meets every command and
// error in message order.
std::vector<ParsedCommand> MessageParser::parse(std::string_view message) const {
    std::vector<ParsedCommand> commands;
    std::size_t pos = 0;
    while (pos < message.size()) {
        Unit unit = scanUnit(message, pos);
        if (unit.parsed.error == CommandError::None) {
            if (Text::trim(unit.text).empty() && !unit.hasBlock) {
                continue;  // an empty command between two ';' is allowed
            }
            parseHeader(unit.text, unit.parsed);
        }
        commands.push_back(std::move(unit.parsed));
    }
    return commands;
}

// A ';' ends the unit only outside quotes; a '#' followed by a digit outside quotes starts a block
// whose bytes go to the command, not to the text.
MessageParser::Unit MessageParser::scanUnit(std::string_view message, std::size_t& pos) const {
    Unit unit;
    char quote = 0;
    while (pos < message.size()) {
        const char c = message[pos];
        if (quote != 0) {
            // A quote ends only on the same character, so "a'b" inside double quotes stays one
            // string.
            quote = (c == quote) ? 0 : quote;
        } else if (c == ';') {
            ++pos;
            break;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '#' && pos + 1 < message.size() && isDigit(message[pos + 1])) {
            // readBlock has already moved pos past the block, so the loop continues without adding
            // the block to the text.
            readBlock(message, pos, unit);
            continue;
        }
        unit.text += c;
        ++pos;
    }
    // An unclosed quote becomes a string error unless a block error was already recorded, which is
    // kept.
    if (quote != 0 && unit.parsed.error == CommandError::None) {
        unit.parsed.error = CommandError::StringError;
    }
    return unit;
}

void MessageParser::readBlock(std::string_view message, std::size_t& pos, Unit& unit) const {
    // A damaged block leaves no way to find where the next command starts: the rest of the
    // message is given up.
    const auto fail = [&](CommandError error) {
        unit.parsed.error = error;
        pos = message.size();
    };
    if (unit.hasBlock) {
        return fail(CommandError::BlockExpected);
    }
    unit.hasBlock = true;
    // The digit after '#' counts the length digits that follow; 0 selects the indefinite form.
    const auto digits = static_cast<std::size_t>(message[pos + 1] - '0');
    std::string_view payload;
    if (digits == 0) {
        // Indefinite form: the block runs to the end of the message, whose final line feed
        // ends the message rather than belonging to the data.
        payload = message.substr(pos + 2);
        if (!payload.empty() && payload.back() == '\n') {
            payload.remove_suffix(1);
        }
        pos = message.size();
    } else {
        const std::size_t countStart = pos + 2;
        // The count may not reach past the message end, e.g. "#5" followed by only three
        // characters.
        if (countStart + digits > message.size()) {
            return fail(CommandError::BadBlockCount);
        }
        std::size_t length = 0;
        for (char c : message.substr(countStart, digits)) {
            if (!isDigit(c)) {
                return fail(CommandError::BadBlockCount);
            }
            // At most nine digits are read, so the length always fits in std::size_t.
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        const std::size_t dataStart = countStart + digits;
        // Comparing with the remaining bytes avoids overflow in dataStart + length; "#3005ABCDE"
        // gives length 5 and payload "ABCDE".
        if (length > message.size() - dataStart) {
            return fail(CommandError::BlockTruncated);
        }
        payload = message.substr(dataStart, length);
        pos = dataStart + length;
    }
    // In hex mode the payload is hex text: "#14C1A2" decodes to the two bytes 0xC1 and 0xA2, and
    // an odd length or a non-hex character is a block error.
    if (!hexBlocks_) {
        unit.parsed.command.block = std::string(payload);
        return;
    }
    auto decoded = HexText::decode(payload);
    if (!decoded) {
        return fail(CommandError::BadHexData);
    }
    unit.parsed.command.block = std::move(*decoded);
}

void MessageParser::parseHeader(std::string_view text, ParsedCommand& parsed) {
    text = Text::trim(text);
    std::size_t end = 0;
    // The header token ends at the first space; everything after it, trimmed, becomes the argument
    // text.
    while (end < text.size() && !Text::isSpace(text[end])) {
        ++end;
    }
    std::string_view token = text.substr(0, end);
    Command& command = parsed.command;
    command.arguments = std::string(Text::trim(text.substr(end)));
    // Only the first colon splits: "c1:tdiv? 1E-3" gives prefix "C1", header "TDIV", a query and
    // arguments "1E-3".
    const std::size_t colon = token.find(':');
    if (colon != std::string_view::npos) {
        if (!validPrefix(token.substr(0, colon))) {
            parsed.error = CommandError::IllegalHeader;
            return;
        }
        command.prefix = Text::upper(token.substr(0, colon));
        token.remove_prefix(colon + 1);
    }
    if (!token.empty() && token.back() == '?') {
        command.query = true;
        token.remove_suffix(1);
    }
    if (!validMnemonic(token)) {
        parsed.error = CommandError::IllegalHeader;
        return;
    }
    command.header = Text::upper(token);
}

}  // namespace corvix::sim
