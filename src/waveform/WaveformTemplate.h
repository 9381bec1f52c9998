// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvix {

// The layout of the instrument's waveform image is not compiled in: it is read from the
// description template "57xx.tpl" and every value is found by block and field name.

enum class BlockKind : int32_t { Unknown = -1, Block = 0, Array = 1 };

// The code of a type is the position of its keyword in the template language; a keyword the
// language does not know gives Invalid.
enum class FieldType : int32_t {
    Invalid = -1,
    String = 0,
    Text = 1,
    Enum = 2,
    Byte = 3,
    Word = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    UnitDefinition = 8,
    TimeStamp = 9,
    Data = 10,
};

// Block, field and item names longer than this are cut.
constexpr size_t kTemplateNameLength = 19;

struct TemplateField {
    std::string name;
    int32_t offset = 0;  // from the start of the block, or of one item of an Array block
    FieldType type = FieldType::Invalid;
    std::vector<std::string> items;  // enumeration item names in template order; Enum only
};

struct TemplateBlock {
    BlockKind kind = BlockKind::Unknown;
    std::string name;
    size_t firstField = 0;  // index into WaveformTemplate::fields
    size_t fieldCount = 0;
};

struct WaveformTemplate {
    std::string name;
    // The declared blocks, then a terminating entry with an empty name and kind Unknown whose
    // first field is where the last block's run ends.
    std::vector<TemplateBlock> blocks;
    std::vector<TemplateField> fields;  // the runs of all blocks, one after another

    std::span<const TemplateField> fieldsOf(const TemplateBlock& block) const;
};

// The type of a keyword, looked up exactly; Invalid when the language has no such keyword.
FieldType fieldTypeOf(std::string_view keyword);
std::string_view keywordOf(FieldType type);

// Bytes a value of the type occupies at least: the fixed width of numbers and time stamps,
// one byte (the terminator) for the text types, 0 for Invalid. Data counts as one byte until
// its real type is resolved with elementType.
size_t valueWidth(FieldType type);

// The first block of that name and kind, or null. The terminating entry is never found.
const TemplateBlock* findBlock(const WaveformTemplate& waveformTemplate, std::string_view name,
                               BlockKind kind);

// The first field of the block with that name, or null.
const TemplateField* findField(const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                               std::string_view name);

// Where field, of a block that starts at blockStart, lies in buffer; null when its value would
// not fit inside buffer.
const uint8_t* fieldAt(std::span<const uint8_t> buffer, size_t blockStart,
                       const TemplateField& field);
uint8_t* fieldAt(std::span<uint8_t> buffer, size_t blockStart, const TemplateField& field);

// The same for the first field of the block with that name; null also when there is none.
uint8_t* fieldAt(std::span<uint8_t> buffer, size_t blockStart,
                 const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                 std::string_view name);
const uint8_t* fieldAt(std::span<const uint8_t> buffer, size_t blockStart,
                       const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                       std::string_view name);
inline uint8_t* fieldAt(std::vector<uint8_t>& buffer, size_t blockStart,
                        const WaveformTemplate& waveformTemplate, const TemplateBlock& block,
                        std::string_view name) {
    return fieldAt(std::span<uint8_t>(buffer), blockStart, waveformTemplate, block, name);
}

// The name of the value-th item of an enumeration field; empty for a value past the items
// the template lists.
std::string_view enumItemName(const TemplateField& field, uint16_t value);

// The real type of a field: for a Data field the type that the descriptor's COMM_TYPE names
// (its item name looked up as a type keyword, so "byte" or "word"); for any other field its
// own type. Invalid when the descriptor or COMM_TYPE cannot be read from buffer.
FieldType elementType(const TemplateField& field, const WaveformTemplate& waveformTemplate,
                      std::span<const uint8_t> buffer);

// Turns one value that arrived high byte first into the host's order by reversing the bytes
// its type defines; types without an order are left alone. address must hold
// valueWidth(type) bytes.
void toHostOrder(uint8_t* address, FieldType type);

// Reads a value of type T stored in host order at address, which may be unaligned.
template <typename T>
T loadValue(const uint8_t* address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

}  // namespace corvix
