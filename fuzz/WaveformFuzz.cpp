// SPDX-License-Identifier: MIT
// Arbitrary bytes as a trace file, opened with the shipped template both ways and exported as
// text: no read outside the bytes, no allocation beyond what they justify. The template is
// parsed once and the exports go to a file in memory, so each run costs only the code under
// test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MemoryFile.h"
#include "QuietContext.h"
#include "waveform/AsciiExport.h"
#include "waveform/TemplateParser.h"
#include "waveform/Waveform.h"

namespace {

const corvix::WaveformTemplate& shippedTemplate() {
    static const std::optional<corvix::WaveformTemplate> parsed = [] {
        corvix::fuzz::installQuietContext();
        std::ifstream in(corvix::defaultTemplatePath());
        return corvix::parseTemplate(in);
    }();
    if (!parsed) {
        std::fprintf(stderr, "cannot read %s\n", corvix::defaultTemplatePath().c_str());
        std::abort();
    }
    return *parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const corvix::WaveformTemplate& waveformTemplate = shippedTemplate();
    const std::string& output = corvix::fuzz::memoryFilePath();
    for (bool descriptorOnly : {false, true}) {
        std::vector<uint8_t> bytes(data, data + size);
        corvix::Waveform waveform =
            corvix::openWaveform(bytes, waveformTemplate, descriptorOnly, true);
        // An export starts with a megabyte of buffer; what the opening refused has nothing
        // to export.
        if (!waveform.valid()) {
            continue;
        }
        corvix::writeAsciiData(waveform, output, !descriptorOnly, ',', descriptorOnly);
        corvix::writeDescriptorText(waveform, output, 1);
    }
    return 0;
}
