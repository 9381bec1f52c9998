// SPDX-License-Identifier: MIT
#include "waveform/Waveform.h"

#include <algorithm>
#include <bit>
#include <fstream>

#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/AsciiExport.h"
#include "waveform/TemplateParser.h"

namespace corvix {

// Values are read with plain loads once an image is in host order; the instrument's "low byte
// first" is that order.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::string_view kDescriptor = "WAVEDESC";
constexpr std::string_view kTrigTime = "TRIGTIME";
constexpr std::string_view kData1 = "DATA_ARRAY_1";
constexpr size_t kBlockHeaderSize = 11;
constexpr size_t kTrigTimeOffsetEnd = 16;  // a segment's time offset is bytes 8-15 of its item

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Decodes upper-case hex text in place up to its first character that is not a hex digit (a
// trailing line end, say); returns the number of bytes decoded.
size_t decodeHexInPlace(std::span<uint8_t> text) {
    size_t decoded = 0;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        text[decoded++] = static_cast<uint8_t>(high << 4 | low);
    }
    return decoded;
}

// The length and item count fields behind each slot, in image order.
struct SlotFields {
    std::string_view length;
    std::string_view items;
    bool optional;  // counts as 0 when the template lacks it
};

constexpr SlotFields kBlockFields[] = {
    {"WAVE_DESCRIPTOR", {}, false},
    {"USER_TEXT", {}, false},
};
constexpr SlotFields kArrayFields[] = {
    {"TRIGTIME_ARRAY", "SUBARRAY_COUNT", false},
    {"RIS_TIME_ARRAY", "SWEEPS_PER_ACQ", true},
    {"WAVE_ARRAY_1", "WAVE_ARRAY_COUNT", false},
    {"WAVE_ARRAY_2", "WAVE_ARRAY_COUNT", false},
};

}  // namespace

std::string defaultTemplatePath() {
    return findDataFile(kTemplateFileName);
}

Waveform openWaveform(std::vector<uint8_t>& bytes, const std::string& templatePath,
                      bool descriptorOnly, bool quiet) {
    setExportProgress(nullptr);
    Waveform waveform;
    if (waveform.loadTemplate(templatePath, quiet)) {
        waveform.open(bytes, descriptorOnly, quiet);
    }
    return waveform;
}

Waveform openWaveform(std::vector<uint8_t>& bytes, const WaveformTemplate& waveformTemplate,
                      bool descriptorOnly, bool quiet) {
    setExportProgress(nullptr);
    Waveform waveform;
    waveform.m_template = waveformTemplate;
    waveform.open(bytes, descriptorOnly, quiet);
    return waveform;
}

void Waveform::open(std::vector<uint8_t>& bytes, bool descriptorOnly, bool quiet) {
    bool highFirst = false;
    if (locateImage(bytes)) {
        highFirst = isHighByteFirst();
        if (highFirst) {
            descriptorToHostOrder();
        }
        m_valid = buildLocations(descriptorOnly);
    }
    if (!m_valid) {
        m_locations = BlockLocationTable();
        if (!quiet) {
            ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        }
        return;
    }
    if (highFirst && !descriptorOnly) {
        arraysToHostOrder();
    }
}

bool Waveform::loadTemplate(const std::string& path, bool quiet) {
    std::ifstream file(path);
    if (!file) {
        if (!quiet) {
            ui().showMessage(formatText(text(StringId::CannotOpenTemplate), path.c_str()),
                             MessageIcon::Warning);
        }
        return false;
    }
    std::string why;
    m_template = parseTemplate(file, &why);
    if (!m_template && !quiet) {
        ui().showMessage(formatText(text(StringId::TemplateDamaged), path.c_str(), why.c_str()),
                         MessageIcon::Warning);
    }
    return m_template.has_value();
}

bool Waveform::locateImage(std::vector<uint8_t>& bytes) {
    std::span<uint8_t> rest(bytes);
    if (rest.size() >= 2 && rest[0] == '#' && rest[1] == '9') {
        if (rest.size() < kBlockHeaderSize) {
            return false;
        }
        rest = rest.subspan(kBlockHeaderSize);
    }
    if (rest.size() >= 2 && rest[0] == '5' && rest[1] == '7') {
        rest = rest.first(decodeHexInPlace(rest));
    } else if (rest.empty() || rest[0] != 'W') {
        return false;
    }
    m_image = rest;
    return true;
}

// COMM_ORDER is read as stored: 0 reads the same in either order.
bool Waveform::isHighByteFirst() const {
    const uint8_t* order = descriptorField("COMM_ORDER", nullptr);
    return order && loadValue<uint16_t>(order) == 0;
}

void Waveform::descriptorToHostOrder() {
    const TemplateBlock* block = findBlock(*m_template, kDescriptor, BlockKind::Block);
    if (!block) {
        return;
    }
    // Each field at its own offset: a second field of the same name would be found by name as
    // the first, which would then be turned twice.
    for (const TemplateField& field : m_template->fieldsOf(*block)) {
        if (uint8_t* address = fieldAt(m_image, 0, field)) {
            toHostOrder(address, field.type);
        }
    }
}

const uint8_t* Waveform::descriptorField(std::string_view field,
                                         const TemplateField** found) const {
    const TemplateBlock* block =
        m_template ? findBlock(*m_template, kDescriptor, BlockKind::Block) : nullptr;
    if (!block) {
        return nullptr;
    }
    if (found) {
        *found = findField(*m_template, *block, field);
    }
    return fieldAt(std::span<const uint8_t>(m_image), 0, *m_template, *block, field);
}

std::optional<int64_t> Waveform::integerValue(std::string_view field) const {
    const TemplateField* found = nullptr;
    const uint8_t* address = descriptorField(field, &found);
    if (!address) {
        return std::nullopt;
    }
    switch (found->type) {
        case FieldType::Byte:
            return loadValue<int8_t>(address);
        case FieldType::Word:
            return loadValue<int16_t>(address);
        case FieldType::Enum:
            return loadValue<uint16_t>(address);
        case FieldType::Long:
            return loadValue<int32_t>(address);
        default:
            return std::nullopt;
    }
}

std::optional<double> Waveform::numberValue(std::string_view field) const {
    const TemplateField* found = nullptr;
    const uint8_t* address = descriptorField(field, &found);
    if (address && found->type == FieldType::Float) {
        return loadValue<float>(address);
    }
    if (address && found->type == FieldType::Double) {
        return loadValue<double>(address);
    }
    std::optional<int64_t> integer = integerValue(field);
    return integer ? std::optional<double>(static_cast<double>(*integer)) : std::nullopt;
}

std::optional<std::string> Waveform::textValue(std::string_view field) const {
    const TemplateField* found = nullptr;
    const uint8_t* address = descriptorField(field, &found);
    if (!address) {
        return std::nullopt;
    }
    if (found->type == FieldType::Enum) {
        return std::string(enumItemName(*found, loadValue<uint16_t>(address)));
    }
    if (found->type != FieldType::String && found->type != FieldType::Text &&
        found->type != FieldType::UnitDefinition) {
        return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const char*>(address);
    const auto* end = reinterpret_cast<const char*>(m_image.data() + m_image.size());
    return std::string(begin, std::find(begin, end, '\0'));
}

bool Waveform::buildLocations(bool descriptorOnly) {
    // 64 bits: the sum of four 32-bit lengths cannot overflow it.
    int64_t start = 0;
    auto place = [&](BlockLocationTable::Slot& slot, std::string_view name,
                     const SlotFields& fields) {
        const TemplateField* declared = nullptr;
        descriptorField(fields.length, &declared);
        std::optional<int64_t> length =
            !declared && fields.optional ? std::optional<int64_t>(0) : integerValue(fields.length);
        if (!length || *length < 0) {
            return false;
        }
        if (*length > 0 && !fields.items.empty()) {
            std::optional<int64_t> items = integerValue(fields.items);
            // Every item takes at least one byte of the array.
            if (!items || *items <= 0 || *items > *length) {
                return false;
            }
            slot.items = static_cast<size_t>(*items);
        }
        slot.start = static_cast<size_t>(start);
        slot.length = static_cast<size_t>(*length);
        start += *length;
        bool inImage = start <= static_cast<int64_t>(m_image.size());
        if (*length > 0 && inImage) {
            slot.name = name;
        }
        return inImage || descriptorOnly;
    };
    for (size_t i = 0; i < BlockLocationTable::kBlockNames.size(); ++i) {
        if (!place(m_locations.block(i), BlockLocationTable::kBlockNames[i], kBlockFields[i])) {
            return false;
        }
    }
    const BlockLocationTable::Slot* descriptor = m_locations.findBlock(kDescriptor);
    if (!descriptor || descriptor->length < descriptorExtent()) {
        return false;
    }
    for (size_t i = 0; i < BlockLocationTable::kArrayNames.size(); ++i) {
        if (!place(m_locations.array(i), BlockLocationTable::kArrayNames[i], kArrayFields[i])) {
            return false;
        }
    }
    if (descriptorOnly) {
        // Arrays that were left in their order and unchecked are not for reading.
        for (size_t i = 0; i < BlockLocationTable::kArrayNames.size(); ++i) {
            m_locations.array(i).name.clear();
        }
        return true;
    }
    return arraysFitTheirItems() && segmentsAreWhole();
}

// Where the last value the template places in the descriptor ends. A shorter descriptor would
// let the blocks after it overlap its values, and converting those blocks would change values
// already checked.
size_t Waveform::descriptorExtent() const {
    const TemplateBlock* block = findBlock(*m_template, kDescriptor, BlockKind::Block);
    size_t extent = 0;
    for (const TemplateField& field : m_template->fieldsOf(*block)) {
        extent = std::max(extent, static_cast<size_t>(field.offset) + valueWidth(field.type));
    }
    return extent;
}

// Every value the template places in an array item must lie inside the item.
bool Waveform::arraysFitTheirItems() const {
    for (std::string_view name : BlockLocationTable::kArrayNames) {
        const BlockLocationTable::Slot* slot = m_locations.findArray(name);
        const TemplateBlock* block = findBlock(*m_template, name, BlockKind::Array);
        if (!slot || !block) {
            continue;
        }
        for (const TemplateField& field : m_template->fieldsOf(*block)) {
            FieldType type = elementType(field, *m_template, m_image);
            if (static_cast<size_t>(field.offset) + valueWidth(type) > slot->itemSize()) {
                return false;
            }
        }
    }
    return true;
}

// The export splits the first data array into SUBARRAY_COUNT equal segments and takes each
// segment's time offset from its TRIGTIME item.
bool Waveform::segmentsAreWhole() const {
    const BlockLocationTable::Slot* data = m_locations.findArray(kData1);
    if (!data) {
        return true;
    }
    std::optional<int64_t> segments = integerValue("SUBARRAY_COUNT");
    if (!segments || *segments <= 0 || data->items % static_cast<size_t>(*segments) != 0) {
        return false;
    }
    const BlockLocationTable::Slot* times = m_locations.findArray(kTrigTime);
    return !times || *segments == 1 || times->itemSize() >= kTrigTimeOffsetEnd;
}

void Waveform::arraysToHostOrder() {
    for (std::string_view name : BlockLocationTable::kArrayNames) {
        const BlockLocationTable::Slot* slot = m_locations.findArray(name);
        const TemplateBlock* block = findBlock(*m_template, name, BlockKind::Array);
        if (!slot || !block) {
            continue;
        }
        uint8_t* items = m_image.data() + slot->start;
        for (const TemplateField& field : m_template->fieldsOf(*block)) {
            FieldType type = elementType(field, *m_template, m_image);
            for (size_t k = 0; k < slot->items; ++k) {
                toHostOrder(items + k * slot->itemSize() + field.offset, type);
            }
        }
    }
}

}  // namespace corvix
