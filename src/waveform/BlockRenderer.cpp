// SPDX-License-Identifier: MIT
#include "waveform/BlockRenderer.h"

#include <algorithm>
#include <array>

#include "shell/ClassicNumbers.h"
#include "shell/Strings.h"

namespace corvix {

namespace {

constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Text, unit definitions and time stamps each start a new line and also push the field after them
// onto a new line.
bool standsOnOwnLine(FieldType type) {
    return type == FieldType::Text || type == FieldType::UnitDefinition ||
           type == FieldType::TimeStamp;
}

// A month outside 1 to 12 has no name and shows as blanks.
const char* monthName(uint8_t month) {
    // Month 1 is "JAN" and 12 is "DEC"; 0 or 13 gives an empty name.
    return month >= 1 && month <= kMonths.size() ? kMonths[month - 1] : "";
}

}  // namespace

int renderBlock(std::string& out, const WaveformTemplate& waveformTemplate,
                std::span<const uint8_t> buffer, const BlockLocationTable& locations,
                std::string_view blockName, int perLine) {
    // -1 only when the template lacks the block; 0 otherwise, including when the image lacks it
    // and nothing is written.
    const TemplateBlock* block = findBlock(waveformTemplate, blockName, BlockKind::Block);
    if (!block) {
        return -1;
    }
    const BlockLocationTable::Slot* slot = locations.findBlock(blockName);
    // An absent slot or one starting past the buffer renders nothing and still counts as success.
    if (!slot || slot->start > buffer.size()) {
        return 0;
    }
    std::span<const uint8_t> bytes = buffer.subspan(slot->start);
    // The text goes into the descriptor dump file, whose numbers never follow the desktop's.
    ClassicNumbers classic;
    // The bytes are cut to the slot's length and to what the buffer holds: start 100, length 346
    // in a 300-byte buffer gives 200 bytes.
    BlockRenderer(out, waveformTemplate, bytes.first(std::min(bytes.size(), slot->length)))
        .render(*block, perLine);
    return 0;
}

void BlockRenderer::render(const TemplateBlock& block, int perLine) {
    std::span<const TemplateField> fields = m_template.fieldsOf(block);
    // column counts fields on the current line, and -1 marks an own-line field just written: with
    // perLine 2, fields go 1, 2, then a new line at the third.
    int column = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        bool ownLine = standsOnOwnLine(fields[i].type);
        if (column == perLine || column == -1 || ownLine) {
            m_out += '\n';
            column = 1;
        } else {
            ++column;
        }
        // The name is padded to 18 characters and followed by a colon, so values line up in a
        // column.
        m_out += formatText("%-18s:", fields[i].name.c_str());
        renderValue(fields, i);
        if (ownLine) {
            column = -1;
        }
    }
    // Three line breaks end the block, leaving two blank lines after the last field.
    m_out += "\n\n\n";
}

void BlockRenderer::renderValue(std::span<const TemplateField> fields, size_t index) {
    const TemplateField& field = fields[index];
    auto offset = static_cast<size_t>(field.offset);
    // A field whose value would reach past the bytes, or whose type has no width, keeps its name
    // but gets no value.
    if (field.offset < 0 || offset > m_bytes.size() ||
        valueWidth(field.type) > m_bytes.size() - offset || valueWidth(field.type) == 0) {
        return;
    }
    const uint8_t* address = m_bytes.data() + offset;
    switch (field.type) {
        case FieldType::String:
        case FieldType::Text:
            m_out += formatText("%-19s", textOf(fields, index).c_str());
            break;
        case FieldType::UnitDefinition:
            m_out += textOf(fields, index);
            break;
        case FieldType::Enum:
            m_out += formatText(
                "%-19s", std::string(enumItemName(field, loadValue<uint16_t>(address))).c_str());
            break;
        case FieldType::Byte:
            m_out += formatText("%-19hd", static_cast<short>(loadValue<int8_t>(address)));
            break;
        case FieldType::Word:
            m_out += formatText("%-19hd", loadValue<int16_t>(address));
            break;
        case FieldType::Long:
            m_out += formatText("%-19ld", static_cast<long>(loadValue<int32_t>(address)));
            break;
        case FieldType::Float:
            m_out += formatText("%-19g", static_cast<double>(loadValue<float>(address)));
            break;
        case FieldType::Double:
            m_out += formatText("%-19lg", loadValue<double>(address));
            break;
        case FieldType::TimeStamp:
            renderTimeStamp(address);
            break;
        default:
            break;
    }
}

// The NUL-terminated text of a field, which ends at the latest where the next field begins
// or the block's bytes end.
std::string BlockRenderer::textOf(std::span<const TemplateField> fields, size_t index) const {
    auto offset = static_cast<size_t>(fields[index].offset);
    size_t width = m_bytes.size() - offset;
    // Only a next field that starts later bounds the text: offset 76 with the next field at 92
    // allows at most 16 bytes.
    if (index + 1 < fields.size() && fields[index + 1].offset > fields[index].offset) {
        width = std::min(width, static_cast<size_t>(fields[index + 1].offset) - offset);
    }
    const auto* text = reinterpret_cast<const char*>(m_bytes.data() + offset);
    return std::string(text, std::find(text, text + width, '\0'));
}

void BlockRenderer::renderTimeStamp(const uint8_t* address) {
    // The stamp holds seconds as a double at byte 0, then minutes at 8, hours at 9, day at 10,
    // month at 11 and the year as a 16-bit value at 12.
    m_out += formatText(
        "Date = %3s %2hd, %4hd, Time = %2hd:%02hd:%06.4lf", monthName(address[11]),
        static_cast<short>(address[10]), static_cast<short>(loadValue<uint16_t>(address + 12)),
        static_cast<short>(address[9]), static_cast<short>(address[8]), loadValue<double>(address));
}

}  // namespace corvix
