// SPDX-License-Identifier: MIT
#include "display/AnnotationGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/BmpLayout.h"

namespace corvix {

namespace {

// kFitMargin is the slack tooLarge demands on each axis, and there are 72 points in an inch.
constexpr int kFitMargin = 10;
constexpr int kPointsPerInch = 72;

// value x numerator / denominator, rounded to nearest.
int scaleRounded(int value, int numerator, int denominator) {
    // A denominator of zero or less gives 0 rather than dividing, so a zero-size view or zero dots
    // per inch maps every value to 0. For example, 100 x 3 / 7 = 42.86 rounds to 43.
    if (denominator <= 0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// Sums the squared differences of the low three bytes only, so the top byte never counts. For
// example, 0x102030 against 0x102033 gives 9.
long squaredDistance(uint32_t a, uint32_t b) {
    long sum = 0;
    for (int shift : {0, 8, 16}) {
        const long d =
            static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Table entries are four bytes each, starting right after the headers and stored blue, green, red.
// They are rebuilt as 0x00RRGGBB to compare with callers' colours. The caller keeps entry within
// the image.
uint32_t entryColour(const std::vector<uint8_t>& image, size_t entry) {
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    return static_cast<uint32_t>(image[at + 2]) << 16 | static_cast<uint32_t>(image[at + 1]) << 8 |
           image[at];
}

// Stored rows are padded to four bytes and kept bottom row first.
size_t rowStride(int32_t width, int bits) {
    // For example, width 10 at 1 bit is 10 bits, rounded up to 32 bits, a stride of 4 bytes. At 8
    // bits, the 10 bytes are padded to 12.
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

// An 8-bit pixel is one byte. A 1-bit pixel is a bit of byte x/8, with the leftmost pixel in the
// most significant bit, and any nonzero index sets it.
void writePixel(std::vector<uint8_t>& image, size_t at, int bits, int x, int index) {
    if (bits == 8) {
        image[at + static_cast<size_t>(x)] = static_cast<uint8_t>(index);
        return;
    }
    uint8_t& packed = image[at + static_cast<size_t>(x) / 8];
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    packed =
        index != 0 ? static_cast<uint8_t>(packed | mask) : static_cast<uint8_t>(packed & ~mask);
}

}  // namespace

int AnnotationGeometry::viewToImage(int value, int clientSize, int imageSize) {
    return scaleRounded(value, imageSize, clientSize);
}

int AnnotationGeometry::imageToView(int value, int imageSize, int clientSize) {
    return scaleRounded(value, clientSize, imageSize);
}

PixelRect AnnotationGeometry::clampInside(PixelRect label, int areaWidth, int areaHeight) {
    // When the label is larger than the area, the min goes negative and max makes it 0, so the
    // top-left edge stays visible.
    label.x = std::max(0, std::min(label.x, areaWidth - label.width));
    label.y = std::max(0, std::min(label.y, areaHeight - label.height));
    return label;
}

bool AnnotationGeometry::tooLarge(int labelWidth, int labelHeight, int imageWidth,
                                  int imageHeight) {
    // For example, in an image 200 wide a label 190 wide fits and one 191 wide is too large.
    return labelWidth > imageWidth - kFitMargin || labelHeight > imageHeight - kFitMargin;
}

int AnnotationGeometry::pointsFromPixels(int pixels, int dotsPerInch) {
    return scaleRounded(pixels, kPointsPerInch, dotsPerInch);
}

int AnnotationGeometry::pixelsFromPoints(int points, int dotsPerInch) {
    return scaleRounded(points, dotsPerInch, kPointsPerInch);
}

PixelRect AnnotationGeometry::pullInside(PixelRect label, int imageWidth, int imageHeight) {
    // For example, a label 20 wide at x 90 in an image 100 wide moves to x 79, so x plus width is
    // at most 99.
    label.x = std::max(0, std::min(label.x, imageWidth - 1 - label.width));
    label.y = std::max(0, std::min(label.y, imageHeight - 1 - label.height));
    return label;
}

int AnnotationGeometry::nearestIndex(const std::vector<uint8_t>& image, uint32_t colour) {
    const int bits = BmpLayout::bits(image);
    if (bits < 1 || bits > BmpLayout::kMaxTableBits) {
        return -1;
    }
    // The entry count is capped both by 2 to the power of bits and by the whole four-byte entries
    // present after the headers, so the search never reads past the end of a short file.
    const size_t entries = std::min(
        size_t{1} << bits,
        image.size() > BmpLayout::kHeadersSize ? (image.size() - BmpLayout::kHeadersSize) / 4 : 0);
    int best = -1;
    long bestDistance = std::numeric_limits<long>::max();
    for (size_t entry = 0; entry < entries; ++entry) {
        const long distance = squaredDistance(entryColour(image, entry), colour & 0xFFFFFF);
        // The strict comparison keeps the first of equal entries. An identical colour gives 0,
        // which nothing beats.
        if (distance < bestDistance) {
            best = static_cast<int>(entry);
            bestDistance = distance;
        }
    }
    return best;
}

void AnnotationGeometry::burnIn(std::vector<uint8_t>& image, const PixelRect& area,
                                const std::vector<uint32_t>& colours) {
    const int bits = BmpLayout::bits(image);
    const int32_t width = BmpLayout::width(image);
    const int32_t height = BmpLayout::height(image);
    // Only 8-bit and 1-bit images with positive sizes are written, and only when the colour list
    // covers the whole area. Anything else leaves the image untouched.
    if ((bits != 8 && bits != 1) || width <= 0 || height <= 0 || area.width <= 0 ||
        area.height <= 0 ||
        colours.size() < static_cast<size_t>(area.width) * static_cast<size_t>(area.height)) {
        return;
    }
    const size_t start = BmpLayout::pixelStart(bits);
    const size_t stride = rowStride(width, bits);
    for (int row = 0; row < area.height; ++row) {
        const int y = area.y + row;
        if (y < 0 || y >= height) {
            continue;
        }
        // Rows are stored bottom first, so image row y is stored row height-1-y. For example, with
        // height 100, y 0 lies 99 strides past the pixel start.
        const size_t at = start + static_cast<size_t>(height - 1 - y) * stride;
        // A stored row that would run past the end of the image is skipped whole, and so is any
        // row or column outside the image.
        if (at + stride > image.size()) {
            continue;
        }
        for (int column = 0; column < area.width; ++column) {
            const int x = area.x + column;
            if (x < 0 || x >= width) {
                continue;
            }
            const uint32_t colour =
                colours[static_cast<size_t>(row) * static_cast<size_t>(area.width) +
                        static_cast<size_t>(column)];
            // Each pixel searches the whole colour table. A -1 from an image without a table is
            // written as index 0.
            writePixel(image, at, bits, x, std::max(0, nearestIndex(image, colour)));
        }
    }
}

}  // namespace corvix
