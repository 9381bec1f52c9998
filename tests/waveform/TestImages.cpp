// SPDX-License-Identifier: MIT
#include "TestImages.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "waveform/TemplateParser.h"

namespace corvix::test {

// The path comes from the CORVIX_TEMPLATE_FILE build macro. shippedTemplate and every test that
// opens an image through openWaveform use that same template file.
std::string templateFile() {
    return CORVIX_TEMPLATE_FILE;
}

// The template is parsed anew on each call. If it does not parse, this throws with the parser's
// reason, so any test that depends on it fails at once instead of running on a partial template.
WaveformTemplate shippedTemplate() {
    std::ifstream in(templateFile());
    std::string why;
    std::optional<WaveformTemplate> parsed = parseTemplate(in, &why);
    if (!parsed) {
        throw std::runtime_error("the shipped template does not parse: " + why);
    }
    // Moving out of the optional hands back the parsed template without copying it.
    return std::move(*parsed);
}

// Only segments == 2 produces a sequence. Any other value, such as 0 or 3, gives the plain
// single-segment record.
sim::WaveformRecord goldenRecord(int segments) {
    sim::WaveformRecord record;
    record.instrumentName = "KA354";
    record.instrumentNumber = 217;
    record.traceLabel = "C1";
    record.userText = "golden trace";
    record.note = "fixed image";
    // The counts reach both int16 limits and include multiples of 256, so word data and byte data
    // both have exact points to check. With wordGain 1/256, 256 counts make one volt.
    record.counts = {-32768, -256, 0, 256, 12800, 32767, 1, -1};
    record.wordGain = 1.0f / 256.0f;
    record.verticalOffset = 0.5f;
    record.interval = 0.25f;
    record.horizontalOffset = -0.5;
    record.voltsPerDiv = 0.2f;
    record.timePerDiv = 0.25f;
    record.probeAttenuation = 10.0f;
    // struct tm counts years from 1900 and months from 0, so 2024 becomes 124 and the third month
    // is 2.
    record.triggerTime.tm_year = 2024 - 1900;
    record.triggerTime.tm_mon = 2;  // March
    record.triggerTime.tm_mday = 7;
    record.triggerTime.tm_hour = 9;
    record.triggerTime.tm_min = 5;
    record.triggerSeconds = 3.25;
    if (segments == 2) {
        record.recordType = sim::RecordType::Sequence;
        // There is one trigger time and one offset per segment. The eight counts then form two
        // segments of four points, and the envelope test checks for four points per segment.
        record.triggerTimes = {0.0, 2.0};
        record.triggerOffsets = {-0.5, 1.5};
    }
    return record;
}

std::vector<uint8_t> imageOf(const sim::WaveformRecord& record, bool wordData, sim::ByteOrder order,
                             sim::ImagePart part) {
    // The descriptor writer builds the image as text for the chosen word or byte data, byte order
    // and image part. bytesOf then copies each character into a byte.
    return bytesOf(sim::WaveformDescriptor::write(record, {wordData, order}, part));
}

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The template is parsed again on each call, the WAVEDESC block is looked up, and the named field
// is located from offset 0 of the image. An unknown field throws instead of writing anywhere.
template <typename T>
void patchField(std::vector<uint8_t>& image, std::string_view field, T value) {
    WaveformTemplate waveformTemplate = shippedTemplate();
    const TemplateBlock* block = findBlock(waveformTemplate, "WAVEDESC", BlockKind::Block);
    uint8_t* address = fieldAt(image, 0, waveformTemplate, *block, field);
    if (!address) {
        throw std::runtime_error("no field " + std::string(field));
    }
    // The value's bytes are copied exactly as the host stores them, with no swapping for the
    // image's byte order.
    std::memcpy(address, &value, sizeof value);
}

// The template body exists only in this file, so these four explicit instantiations are the only
// types the tests can patch with. Any other type fails at link time.
template void patchField<int32_t>(std::vector<uint8_t>&, std::string_view, int32_t);
template void patchField<uint16_t>(std::vector<uint8_t>&, std::string_view, uint16_t);
template void patchField<float>(std::vector<uint8_t>&, std::string_view, float);
template void patchField<double>(std::vector<uint8_t>&, std::string_view, double);

std::string goldenFile(const std::string& name) {
    // The file is opened in binary mode so that \r\n line endings reach the comparison with the
    // converted text unchanged.
    std::ifstream in(std::string(CORVIX_GOLDEN_FOLDER) + "/" + name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("no golden file " + name);
    }
    // Stream-buffer iterators read every byte up to end of file, whitespace included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace corvix::test
