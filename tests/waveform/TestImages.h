// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/WaveformDescriptor.h"
#include "waveform/WaveformTemplate.h"

namespace corvix::test {

// The shipped template, straight from the source tree.
std::string templateFile();
WaveformTemplate shippedTemplate();

// A fixed record with simple numbers: eight points, one volt per 256 word counts, an offset of
// half a volt, a quarter second between points starting half a second before the trigger,
// and a fixed trigger time. With segments 2 it is a sequence whose second segment starts at
// 1.5 s.
sim::WaveformRecord goldenRecord(int segments = 1);

std::vector<uint8_t> imageOf(const sim::WaveformRecord& record, bool wordData,
                             sim::ByteOrder order = sim::ByteOrder::High,
                             sim::ImagePart part = sim::ImagePart::All);
std::vector<uint8_t> bytesOf(std::string_view text);

// Overwrites a descriptor field of a low-byte-first image, found through the template.
template <typename T>
void patchField(std::vector<uint8_t>& image, std::string_view field, T value);

std::string goldenFile(const std::string& name);

}  // namespace corvix::test
