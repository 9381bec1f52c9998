// SPDX-License-Identifier: MIT
// Arbitrary bytes as a waveform template: the parse ends cleanly, and whatever it accepts can
// be looked up and rendered without reading outside the tables or the buffer.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "waveform/BlockRenderer.h"
#include "waveform/TemplateParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::optional<corvix::WaveformTemplate> parsed = corvix::parseTemplate(in);
    if (!parsed) {
        return 0;
    }
    // The input itself doubles as the image the template describes.
    std::vector<uint8_t> buffer(data, data + size);
    corvix::BlockLocationTable locations;
    for (const corvix::TemplateBlock& block : parsed->blocks) {
        locations.block(0).name = block.name;
        locations.block(0).length = buffer.size();
        std::string text;
        corvix::renderBlock(text, *parsed, buffer, locations, block.name, 1);
        for (const corvix::TemplateField& field : parsed->fieldsOf(block)) {
            if (uint8_t* address = corvix::fieldAt(buffer, 0, *parsed, block, field.name)) {
                corvix::FieldType type = corvix::elementType(field, *parsed, buffer);
                if (corvix::valueWidth(type) <=
                    buffer.size() - static_cast<size_t>(address - buffer.data())) {
                    corvix::toHostOrder(address, type);
                }
            }
        }
    }
    return 0;
}
