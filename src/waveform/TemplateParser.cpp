// SPDX-License-Identifier: MIT
#include "waveform/TemplateParser.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace corvix {

namespace {

// Reads a template line by line. It skips lines up to the first significant one that starts with
// '/', then reads a name line, a count line of three counts, and each declared block as a "name:
// kind" header followed by field lines up to a line that starts with '/'. Enumeration fields are
// followed by "_<number> name" item lines up to "endenum". Blank lines and lines whose first
// non-blank is ';' are skipped throughout. The first failure's reason is kept with its line
// number, m_atEnd stops all further reading, and a successful parse appends a closing block whose
// firstField is the field total.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

size_t skipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

// The white-space delimited word at or after at; at moves past it.
std::string_view nextWord(std::string_view text, size_t& at) {
    size_t start = skipSpace(text, at);
    size_t end = start;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    at = end;
    return text.substr(start, end - start);
}

// A decimal integer with an optional sign after optional white space; at moves past it.
std::optional<long long> nextInteger(std::string_view text, size_t& at) {
    // from_chars accepts no '+', so one is stepped over here; on failure, including a value too
    // large for long long, at is left unchanged.
    size_t start = skipSpace(text, at);
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    long long value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc()) {
        return std::nullopt;
    }
    at = static_cast<size_t>(end - text.data());
    return value;
}

std::string cut(std::string_view name) {
    return std::string(name.substr(0, kTemplateNameLength));
}

// An empty or all-blank line is insignificant, and so is one whose first non-blank character is
// ';'.
bool isInsignificant(std::string_view line) {
    size_t at = skipBlanks(line, 0);
    return at == line.size() || line[at] == ';';
}

}  // namespace

std::optional<WaveformTemplate> parseTemplate(std::istream& in, std::string* why) {
    return TemplateParser(in).parse(why);
}

std::optional<WaveformTemplate> TemplateParser::parse(std::string* why) {
    // The && order means the name and counts are read only after the preamble, and blocks only
    // after the counts.
    bool parsed = skipPreamble() && readName() && readCounts();
    for (size_t i = 0; parsed && i < m_blockCount; ++i) {
        parsed = readBlock();
    }
    if (!parsed) {
        if (why) {
            *why = m_error;
        }
        return std::nullopt;
    }
    TemplateBlock end;
    end.firstField = m_result.fields.size();
    m_result.blocks.push_back(end);
    return std::move(m_result);
}

bool TemplateParser::readLine(std::string& line) {
    line.clear();
    if (m_atEnd) {
        return false;
    }
    ++m_lineNumber;
    bool ended = false;
    for (char c; m_in.get(c);) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(c);
        // The length is checked as characters arrive, so an endless line cannot grow the buffer
        // without limit.
        if (line.size() > kMaxLine) {
            return fail("the line is longer than 119 characters");
        }
    }
    // A last line without '\n' is still returned unless it is empty.
    if (!ended) {
        m_atEnd = true;
        if (line.empty()) {
            return false;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();  // a line end written by a text-mode file on another system
    }
    // The '\n' counts toward the limit: 118 characters and a line end pass, while 119 and a line
    // end fail. A '\r' before the '\n' has already been removed and is not counted.
    if (line.size() + (ended ? 1 : 0) > kMaxLine) {
        return fail("the line is longer than 119 characters");
    }
    // The language is C text: a NUL ends the line's content.
    line.resize(std::min(line.size(), line.find('\0')));
    return true;
}

bool TemplateParser::nextSignificant(std::string& line) {
    while (readLine(line)) {
        if (!isInsignificant(line)) {
            return true;
        }
    }
    // This is set only when fail() has recorded no reason yet, so a more specific reason is not
    // overwritten.
    if (m_error.empty()) {
        m_error = "the template ends before its last declared block is complete";
    }
    return false;
}

bool TemplateParser::fail(const std::string& reason) {
    if (m_error.empty()) {
        m_error = "line " + std::to_string(m_lineNumber) + ": " + reason;
    }
    m_atEnd = true;
    return false;
}

bool TemplateParser::skipPreamble() {
    std::string line;
    while (nextSignificant(line)) {
        // Significant lines are never empty, so line[0] always exists.
        if (line[0] == '/') {
            return true;
        }
    }
    return false;
}

bool TemplateParser::readName() {
    std::string line;
    if (!nextSignificant(line)) {
        return false;
    }
    if (line.size() <= kNameColumn) {
        return fail("the name line is shorter than 21 characters");
    }
    size_t at = kNameColumn;
    std::string_view word = nextWord(line, at);
    if (word.empty()) {
        return fail("the name line holds no name");
    }
    // The word's last character is dropped, so a one-character word gives an empty name.
    m_result.name = cut(word.substr(0, word.size() - 1));
    return true;
}

bool TemplateParser::readCounts() {
    std::string line;
    if (!nextSignificant(line)) {
        return false;
    }
    size_t at = 0;
    long long counts[3];
    for (long long& count : counts) {
        std::optional<long long> value = nextInteger(line, at);
        if (!value || *value < 0 || *value > std::numeric_limits<int>::max()) {
            return fail("the count line needs three counts of blocks, fields and items");
        }
        count = *value;
    }
    m_blockCount = static_cast<size_t>(counts[0]);
    m_fieldCapacity = static_cast<size_t>(counts[1]);
    m_itemCapacity = static_cast<size_t>(counts[2]);
    return true;
}

bool TemplateParser::readBlock() {
    std::string line;
    if (!nextSignificant(line)) {
        return false;
    }
    size_t start = skipBlanks(line, 0);
    size_t colon = line.find(':', start);
    if (colon == std::string::npos) {
        return fail("a block header needs a ':' after the block's name");
    }
    TemplateBlock block;
    // The name runs from the first non-blank character to the colon, including any blanks just
    // before the colon.
    block.name = cut(std::string_view(line).substr(start, colon - start));
    size_t at = colon + 1;
    std::string_view kind = nextWord(line, at);
    // Only the kind's first letter decides it, and an empty kind is Unknown.
    block.kind = kind.starts_with('A')   ? BlockKind::Array
                 : kind.starts_with('B') ? BlockKind::Block
                                         : BlockKind::Unknown;
    block.firstField = m_result.fields.size();
    // The block is pushed before its fields are read, so the closing '/' line can set fieldCount
    // on it through back().
    m_result.blocks.push_back(block);
    while (nextSignificant(line)) {
        if (line[0] == '/') {
            m_result.blocks.back().fieldCount = m_result.fields.size() - block.firstField;
            return true;
        }
        if (!readField(line)) {
            return false;
        }
    }
    return false;
}

bool TemplateParser::readField(const std::string& line) {
    if (m_result.fields.size() >= m_fieldCapacity) {
        return fail("the template holds more fields than its count line declares");
    }
    size_t at = 1;
    std::optional<long long> offset =
        line[0] == '<' ? nextInteger(line, at) : std::optional<long long>();
    if (!offset || at >= line.size() || line[at] != '>') {
        return fail("a field line must begin with \"<offset>\"");
    }
    // Offsets are stored as int32_t, which sets the upper bound.
    if (*offset < 0 || *offset > std::numeric_limits<int32_t>::max()) {
        return fail("a field's offset must be 0 or more");
    }
    size_t start = skipBlanks(line, kFieldNameColumn);
    // A line that ends by column 10 has no room for a name.
    size_t colon = line.size() > kFieldNameColumn ? line.find(':', start) : std::string::npos;
    if (colon == std::string::npos) {
        return fail("a field line needs a name and a ':' from column 11 on");
    }
    TemplateField field;
    field.name = cut(std::string_view(line).substr(start, colon - start));
    field.offset = static_cast<int32_t>(*offset);
    at = colon + 1;
    field.type = fieldTypeOf(nextWord(line, at));
    if (field.type == FieldType::Enum && !readItems(field)) {
        return false;
    }
    m_result.fields.push_back(std::move(field));
    return true;
}

bool TemplateParser::readItems(TemplateField& field) {
    std::string line;
    while (nextSignificant(line)) {
        size_t at = 0;
        if (nextWord(line, at) == "endenum") {
            return true;
        }
        at = skipSpace(line, 0);
        // The number after '_' must parse but is not kept; ++at steps past the '_'.
        if (at >= line.size() || line[at] != '_' || !nextInteger(line, ++at)) {
            return fail("an enumeration item must be written \"_<number> <name>\"");
        }
        std::string_view name = nextWord(line, at);
        if (name.empty()) {
            return fail("an enumeration item has no name");
        }
        // One item count is shared by all enumeration fields of the template, not kept per field.
        if (m_itemsUsed >= m_itemCapacity) {
            return fail("the template holds more enumeration items than its count line declares");
        }
        ++m_itemsUsed;
        field.items.push_back(cut(name));
    }
    return false;
}

}  // namespace corvix
