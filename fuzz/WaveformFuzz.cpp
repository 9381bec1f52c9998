// SPDX-License-Identifier: MIT
// Arbitrary bytes as a trace file, opened with the shipped template both ways and exported as
// text: no read outside the bytes, no allocation beyond what they justify.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "waveform/AsciiExport.h"
#include "waveform/Waveform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string templatePath = corvix::defaultTemplatePath();
    static const std::string output = "/tmp/corvix-fuzz-" + std::to_string(::getpid()) + ".txt";
    for (bool descriptorOnly : {false, true}) {
        std::vector<uint8_t> bytes(data, data + size);
        corvix::Waveform waveform = corvix::openWaveform(bytes, templatePath, descriptorOnly, true);
        corvix::writeAsciiData(waveform, output, !descriptorOnly, ',', descriptorOnly);
        corvix::writeDescriptorText(waveform, output, 1);
    }
    ::unlink(output.c_str());
    return 0;
}
