// SPDX-License-Identifier: MIT
#include "TestBitmaps.h"

#include "display/BmpLayout.h"

namespace corvix::test {

// Builds a bitmap file image in memory: a zero-filled block of kHeadersSize bytes plus 4 bytes per
// colour-table entry. Header fields not written below stay zero. The pixels are appended as given.
std::vector<uint8_t> TestBitmaps::make(int32_t width, int32_t height, int bits,
                                       uint32_t compression, const std::vector<uint8_t>& pixels) {
    // The table has 2^bits entries, so bits 1 gives 2 entries and bits 8 gives 256 entries (1024
    // bytes).
    const size_t colours = size_t{1} << bits;
    std::vector<uint8_t> image(BmpLayout::kHeadersSize + 4 * colours, 0);
    image[0] = 'B';
    image[1] = 'M';
    BmpLayout::write32(image, BmpLayout::kInfoSize, 40);
    BmpLayout::write32(image, BmpLayout::kWidth, static_cast<uint32_t>(width));
    BmpLayout::write32(image, BmpLayout::kHeight, static_cast<uint32_t>(height));
    BmpLayout::write16(image, BmpLayout::kPlanes, 1);
    BmpLayout::write16(image, BmpLayout::kBits, static_cast<uint16_t>(bits));
    BmpLayout::write32(image, BmpLayout::kCompression, compression);
    // Entry i gets the value i in its first three bytes. The fourth byte of each entry keeps its
    // zero from the vector's fill.
    for (size_t i = 0; i < colours; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            image[BmpLayout::kHeadersSize + 4 * i + c] = static_cast<uint8_t>(i);
        }
    }
    // The pixels start right after the colour table, so their offset depends on bits.
    image.insert(image.end(), pixels.begin(), pixels.end());
    // The file size is written after the append, so it counts the pixel bytes too.
    BmpLayout::write32(image, BmpLayout::kFileSize, static_cast<uint32_t>(image.size()));
    return image;
}

std::vector<uint8_t> TestBitmaps::compressed(int32_t width, int32_t height,
                                             const std::vector<uint8_t>& pairs) {
    // Uses 8 bits and compression code 1. The pairs become the pixel bytes unchanged.
    std::vector<uint8_t> image = make(width, height, 8, 1, pairs);
    if (image.size() < 2048) {
        image.resize(2048, 0);
    }
    return image;
}

// Always assumes the 8-bit table layout, whatever the image's real bit count. An image that ends
// at or before that offset gives an empty vector.
std::vector<uint8_t> TestBitmaps::pixelsOf(const std::vector<uint8_t>& image) {
    const size_t start = BmpLayout::pixelStart(8);
    if (image.size() <= start) {
        return {};
    }
    return {image.begin() + static_cast<std::ptrdiff_t>(start), image.end()};
}

}  // namespace corvix::test
