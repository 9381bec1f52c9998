// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "waveform/BlockLocationTable.h"
#include "waveform/WaveformTemplate.h"

namespace corvix {

constexpr const char* kTemplateFileName = "57xx.tpl";

// The template shipped with the program: beside the executable, else in the installed data.
std::string defaultTemplatePath();

// One waveform image opened for reading, with the template that describes it. The image stays
// in the caller's byte array, which is decoded and byte-swapped in place and must outlive the
// Waveform. Valid only when the image passed every check of openWaveform; an invalid Waveform
// finds no blocks.
class Waveform {
public:
    Waveform() = default;
    Waveform(Waveform&&) = default;
    Waveform& operator=(Waveform&&) = default;
    Waveform(const Waveform&) = delete;
    Waveform& operator=(const Waveform&) = delete;

    bool valid() const { return m_valid; }
    // Null when the template file could not be read.
    const WaveformTemplate* waveformTemplate() const { return m_template ? &*m_template : nullptr; }
    // The image from the first byte of its descriptor, in host byte order.
    std::span<uint8_t> image() const { return m_image; }
    const BlockLocationTable& locations() const { return m_locations; }

    // A descriptor ("WAVEDESC") value by field name: any number type (enumerations give their
    // index), or the text of a text type. None when the template or the image lacks it.
    std::optional<double> numberValue(std::string_view field) const;
    std::optional<int64_t> integerValue(std::string_view field) const;
    std::optional<std::string> textValue(std::string_view field) const;

private:
    friend Waveform openWaveform(std::vector<uint8_t>& bytes, const std::string& templatePath,
                                 bool descriptorOnly, bool quiet);
    friend Waveform openWaveform(std::vector<uint8_t>& bytes,
                                 const WaveformTemplate& waveformTemplate, bool descriptorOnly,
                                 bool quiet);

    bool loadTemplate(const std::string& path, bool quiet);
    void open(std::vector<uint8_t>& bytes, bool descriptorOnly, bool quiet);
    bool locateImage(std::vector<uint8_t>& bytes);
    bool isHighByteFirst() const;
    void descriptorToHostOrder();
    bool buildLocations(bool descriptorOnly);
    size_t descriptorExtent() const;
    bool arraysFitTheirItems() const;
    bool segmentsAreWhole() const;
    void arraysToHostOrder();
    const uint8_t* descriptorField(std::string_view field, const TemplateField** found) const;

    std::optional<WaveformTemplate> m_template;
    std::span<uint8_t> m_image;
    BlockLocationTable m_locations;
    bool m_valid = false;
};

// Opens the image in bytes: after an optional "#9" block header, either the binary image
// (first byte 'W') or its upper-case hexadecimal text (first characters "57"), which is
// decoded in place. An image that is high byte first (COMM_ORDER 0) is turned into host order
// in place; with descriptorOnly only its descriptor, as a "DESC" reply holds nothing else,
// and its arrays are not located.
// Lengths and counts that do not fit the bytes received, a sequence whose points do not
// divide into its segments, or an array with no items make the image invalid. Failures show a
// message unless quiet; opening clears the export progress callback.
Waveform openWaveform(std::vector<uint8_t>& bytes, const std::string& templatePath,
                      bool descriptorOnly, bool quiet);
// The same with a template already parsed, for a caller that opens many images.
Waveform openWaveform(std::vector<uint8_t>& bytes, const WaveformTemplate& waveformTemplate,
                      bool descriptorOnly, bool quiet);

}  // namespace corvix
