// SPDX-License-Identifier: MIT
#include "waveform/WaveformTemplate.h"

#include <algorithm>
#include <array>

namespace corvix {

namespace {

// A keyword and the fewest bytes a value of its type takes, which is what valueWidth returns.
struct TypeInfo {
    std::string_view keyword;
    size_t width;
};

// In code order: the position of a keyword is its type's code.
constexpr std::array<TypeInfo, 11> kTypes = {{
    {"string", 1},
    {"text", 1},
    {"enum", 2},
    {"byte", 1},
    {"word", 2},
    {"long", 4},
    {"float", 4},
    {"double", 8},
    {"unit_definition", 1},
    {"time_stamp", 14},  // seconds 0-7, minutes, hours, day, month, year 12-13
    {"data", 1},
}};

constexpr std::string_view kDescriptorBlock = "WAVEDESC";
constexpr std::string_view kCommType = "COMM_TYPE";

// Swaps the byte order of one value in place. For example, the two bytes of a word are exchanged.
void reverse(uint8_t* address, size_t length) {
    std::reverse(address, address + length);
}

}  // namespace

std::span<const TemplateField> WaveformTemplate::fieldsOf(const TemplateBlock& block) const {
    // The count is compared with the fields left after firstField rather than added to it, so the
    // sum cannot overflow. With 10 fields, firstField 8 and fieldCount 3, 3 exceeds 2 and the
    // result is empty. A block with firstField 10 and count 0 gives a valid empty run.
    if (block.firstField > fields.size() || block.fieldCount > fields.size() - block.firstField) {
        return {};
    }
    return std::span<const TemplateField>(fields).subspan(block.firstField, block.fieldCount);
}

// The index becomes the type code, so kTypes must stay in FieldType order: "word" at position 4
// gives Word (4). The match is exact and case-sensitive.
FieldType fieldTypeOf(std::string_view keyword) {
    for (size_t i = 0; i < kTypes.size(); ++i) {
        if (kTypes[i].keyword == keyword) {
            return static_cast<FieldType>(i);
        }
    }
    return FieldType::Invalid;
}

std::string_view keywordOf(FieldType type) {
    auto code = static_cast<size_t>(type);
    // Invalid is -1, which would turn into a huge size_t, so it is rejected by name as well as by
    // the bound.
    return type == FieldType::Invalid || code >= kTypes.size() ? std::string_view()
                                                               : kTypes[code].keyword;
}

size_t valueWidth(FieldType type) {
    auto code = static_cast<size_t>(type);
    return type == FieldType::Invalid || code >= kTypes.size() ? 0 : kTypes[code].width;
}

const TemplateBlock* findBlock(const WaveformTemplate& waveformTemplate, std::string_view name,
                               BlockKind kind) {
    for (const TemplateBlock& block : waveformTemplate.blocks) {
        // Excluding Unknown means a search for kind Unknown never returns the terminating entry.
        if (block.kind == kind && block.kind != BlockKind::Unknown && block.name == name) {
            return &block;
        }
    }
    return nullptr;
}

const TemplateField* findField(const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                               std::string_view name) {
    for (const TemplateField& field : waveformTemplate.fieldsOf(block)) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

const uint8_t* fieldAt(std::span<const uint8_t> buffer, size_t blockStart,
                       const TemplateField& field) {
    // A negative offset, or a block that starts past the buffer's end, has no address.
    if (field.offset < 0 || blockStart > buffer.size()) {
        return nullptr;
    }
    auto offset = static_cast<size_t>(field.offset);
    // Room is measured from blockStart and each check subtracts, so nothing overflows. With a
    // 100-byte buffer, blockStart 90, offset 8 and a Double (8 bytes), room is 10, and 8 > 10 - 8
    // gives null.
    size_t room = buffer.size() - blockStart;
    if (offset > room || valueWidth(field.type) > room - offset) {
        return nullptr;
    }
    return buffer.data() + blockStart + offset;
}

uint8_t* fieldAt(std::span<uint8_t> buffer, size_t blockStart, const TemplateField& field) {
    const uint8_t* address = fieldAt(std::span<const uint8_t>(buffer), blockStart, field);
    // Rebuilds a mutable pointer from its distance into the same buffer instead of casting away
    // const.
    return address ? buffer.data() + (address - buffer.data()) : nullptr;
}

const uint8_t* fieldAt(std::span<const uint8_t> buffer, size_t blockStart,
                       const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                       std::string_view name) {
    const TemplateField* field = findField(waveformTemplate, block, name);
    return field ? fieldAt(buffer, blockStart, *field) : nullptr;
}

uint8_t* fieldAt(std::span<uint8_t> buffer, size_t blockStart,
                 const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                 std::string_view name) {
    const TemplateField* field = findField(waveformTemplate, block, name);
    return field ? fieldAt(buffer, blockStart, *field) : nullptr;
}

std::string_view enumItemName(const TemplateField& field, uint16_t value) {
    return value < field.items.size() ? std::string_view(field.items[value]) : std::string_view();
}

FieldType elementType(const TemplateField& field, const WaveformTemplate& waveformTemplate,
                      std::span<const uint8_t> buffer) {
    if (field.type != FieldType::Data) {
        return field.type;
    }
    const TemplateBlock* descriptor =
        findBlock(waveformTemplate, kDescriptorBlock, BlockKind::Block);
    if (!descriptor) {
        return FieldType::Invalid;
    }
    const TemplateField* commType = findField(waveformTemplate, *descriptor, kCommType);
    // The descriptor is taken to start at byte 0 of buffer.
    const uint8_t* address = fieldAt(buffer, 0, waveformTemplate, *descriptor, kCommType);
    if (!commType || !address) {
        return FieldType::Invalid;
    }
    // COMM_TYPE is read in host order, so the descriptor must already be swapped. For example,
    // with items {"byte", "word"} a value 1 names "word" and gives Word. A value past the items
    // gives an empty name and so Invalid.
    return fieldTypeOf(enumItemName(*commType, loadValue<uint16_t>(address)));
}

void toHostOrder(uint8_t* address, FieldType type) {
    switch (type) {
        case FieldType::Enum:
        case FieldType::Word:
            reverse(address, 2);
            break;
        case FieldType::Long:
        case FieldType::Float:
            reverse(address, 4);
            break;
        case FieldType::Double:
            reverse(address, 8);
            break;
        // Only the seconds double and the two-byte year have an order. Minutes, hours, day and
        // month are single bytes at 8-11.
        case FieldType::TimeStamp:
            reverse(address, 8);       // seconds
            reverse(address + 12, 2);  // year
            break;
        // String, Text, Byte, UnitDefinition, Data and Invalid are left as they are.
        default:
            break;
    }
}

}  // namespace corvix
