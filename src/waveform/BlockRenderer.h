// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "waveform/BlockLocationTable.h"
#include "waveform/WaveformTemplate.h"

namespace corvix {

// Appends the fields of the Block-kind block blockName to out as readable text: each field's
// name left-aligned in 18 columns and a colon, then its value by type, perLine fields to a
// line; text, unit and time-stamp fields stand on lines of their own; three line breaks end
// it. -1 when the template has no such block; 0 otherwise, also when the image holds no such
// block (nothing is written then). A value that lies outside the block's bytes shows as its
// name alone.
int renderBlock(std::string& out, const WaveformTemplate& waveformTemplate,
                std::span<const uint8_t> buffer, const BlockLocationTable& locations,
                std::string_view blockName, int perLine);

// One renderBlock call over the bytes of one block.
class BlockRenderer {
public:
    BlockRenderer(std::string& out, const WaveformTemplate& waveformTemplate,
                  std::span<const uint8_t> blockBytes)
        : m_out(out), m_template(waveformTemplate), m_bytes(blockBytes) {}

    void render(const TemplateBlock& block, int perLine);

private:
    void renderValue(std::span<const TemplateField> fields, size_t index);
    std::string textOf(std::span<const TemplateField> fields, size_t index) const;
    void renderTimeStamp(const uint8_t* address);

    std::string& m_out;
    const WaveformTemplate& m_template;
    std::span<const uint8_t> m_bytes;
};

}  // namespace corvix
