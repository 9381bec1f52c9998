// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

#include "waveform/WaveformTemplate.h"

namespace corvix {

// Reads a description template from an open text stream up to the end of its last declared
// block. The file itself is the caller's to open, close and report on. A template that breaks
// the language's rules (a line of 120 characters or more, a field line without "<offset>",
// more blocks, fields or enumeration items than its count line declares, a file that ends
// before its last block) gives none, and why says what and on which line.
std::optional<WaveformTemplate> parseTemplate(std::istream& in, std::string* why = nullptr);

// The parse, one line at a time; parseTemplate is its only user.
class TemplateParser {
public:
    explicit TemplateParser(std::istream& in) : m_in(in) {}

    std::optional<WaveformTemplate> parse(std::string* why);

private:
    // Longest line the language allows, its line end included.
    static constexpr size_t kMaxLine = 119;
    // The template's name is read from this column of its name line on.
    static constexpr size_t kNameColumn = 20;
    // A field's name is read from this column of its field line on.
    static constexpr size_t kFieldNameColumn = 10;

    bool readLine(std::string& line);
    bool nextSignificant(std::string& line);
    bool fail(const std::string& reason);

    bool skipPreamble();
    bool readName();
    bool readCounts();
    bool readBlock();
    bool readField(const std::string& line);
    bool readItems(TemplateField& field);

    std::istream& m_in;
    WaveformTemplate m_result;
    std::string m_error;
    int m_lineNumber = 0;
    bool m_atEnd = false;
    size_t m_blockCount = 0;
    size_t m_fieldCapacity = 0;
    size_t m_itemCapacity = 0;
    size_t m_itemsUsed = 0;
};

}  // namespace corvix
