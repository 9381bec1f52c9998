// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvix {

// The fixed byte offsets of a Windows bitmap file image held in a byte array. Reads outside
// the array give 0 and writes outside it do nothing, so a short or damaged image can be
// inspected without care.
class BmpLayout {
public:
    static constexpr size_t kFileHeaderSize = 14;
    static constexpr size_t kHeadersSize = 54;  // file header and information header
    static constexpr size_t kFileSize = 2;
    static constexpr size_t kPixelOffset = 10;
    static constexpr size_t kInfoSize = 14;
    static constexpr size_t kWidth = 18;
    static constexpr size_t kHeight = 22;
    static constexpr size_t kPlanes = 26;
    static constexpr size_t kBits = 28;
    static constexpr size_t kCompression = 30;
    static constexpr size_t kImageSize = 34;
    static constexpr size_t kColoursUsed = 46;
    static constexpr size_t kColoursImportant = 50;
    // Colour tables beyond this many bits per pixel are not kept in a byte array.
    static constexpr int kMaxTableBits = 8;

    static uint32_t read32(const std::vector<uint8_t>& image, size_t offset);
    static uint16_t read16(const std::vector<uint8_t>& image, size_t offset);
    static void write32(std::vector<uint8_t>& image, size_t offset, uint32_t value);
    static void write16(std::vector<uint8_t>& image, size_t offset, uint16_t value);

    static int32_t width(const std::vector<uint8_t>& image);
    static int32_t height(const std::vector<uint8_t>& image);
    // Only the low byte of the field counts.
    static int bits(const std::vector<uint8_t>& image);
    static uint32_t compression(const std::vector<uint8_t>& image);
    // Where the pixels start: right after 2^bits colour-table entries (the pixel-offset field
    // is not consulted). Only meaningful for bits up to kMaxTableBits.
    static size_t pixelStart(int bits);
};

}  // namespace corvix
