// SPDX-License-Identifier: MIT
#include "display/BmpLayout.h"

namespace corvix {

// Reads and writes are little-endian. An offset whose bytes would run past the end reads as 0 and
// is not written, so a truncated header gives zeros.
uint32_t BmpLayout::read32(const std::vector<uint8_t>& image, size_t offset) {
    if (offset + 4 > image.size()) {
        return 0;
    }
    return static_cast<uint32_t>(image[offset]) | static_cast<uint32_t>(image[offset + 1]) << 8 |
           static_cast<uint32_t>(image[offset + 2]) << 16 |
           static_cast<uint32_t>(image[offset + 3]) << 24;
}

uint16_t BmpLayout::read16(const std::vector<uint8_t>& image, size_t offset) {
    if (offset + 2 > image.size()) {
        return 0;
    }
    return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

void BmpLayout::write32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
    if (offset + 4 > image.size()) {
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void BmpLayout::write16(std::vector<uint8_t>& image, size_t offset, uint16_t value) {
    if (offset + 2 > image.size()) {
        return;
    }
    image[offset] = static_cast<uint8_t>(value);
    image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Width and height are the 32-bit header fields taken as signed. A negative value is returned as
// it is.
int32_t BmpLayout::width(const std::vector<uint8_t>& image) {
    return static_cast<int32_t>(read32(image, kWidth));
}

int32_t BmpLayout::height(const std::vector<uint8_t>& image) {
    return static_cast<int32_t>(read32(image, kHeight));
}

// Only the single byte at kBits is read, and 0 is returned when the image is too short to hold it.
int BmpLayout::bits(const std::vector<uint8_t>& image) {
    return kBits < image.size() ? image[kBits] : 0;
}

uint32_t BmpLayout::compression(const std::vector<uint8_t>& image) {
    return read32(image, kCompression);
}

// Assumes a full colour table of 2 to the power of bits four-byte entries after the headers. For
// example, 8 bits start 1024 bytes past kHeadersSize and 1 bit starts 8 bytes past it.
size_t BmpLayout::pixelStart(int bits) {
    return kHeadersSize + 4 * (size_t{1} << bits);
}

}  // namespace corvix
