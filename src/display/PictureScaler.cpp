// SPDX-License-Identifier: MIT
#include "display/PictureScaler.h"

#include <cstddef>

namespace corvix {

namespace {

// Red, green and blue add up to at most 765, so a sum above 384 marks a background lighter than
// the middle of that range.
constexpr int kLightBackground = 384;

// Sum of the three 8-bit channels of a 0x00RRGGBB colour, from 0 to 765; the top byte is ignored.
int brightness(uint32_t colour) {
    return static_cast<int>((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF));
}

// The source pixels [first, last) that target pixel i of count covers out of size; at least
// one, so that an enlargement repeats pixels instead of leaving gaps.
struct Span {
    int first;
    int last;
};

// Integer division maps target pixel i onto the source, and the 64-bit products keep i times size
// from overflowing int. Shrinking 640 to 320, i = 5 gives [10, 12); enlarging 100 to 300, i = 4
// gives first 1 and last 1, widened to [1, 2).
Span covered(int i, int count, int size) {
    const auto first = static_cast<int>(static_cast<int64_t>(i) * size / count);
    const auto last = static_cast<int>(static_cast<int64_t>(i + 1) * size / count);
    return {first, last > first ? last : first + 1};
}

// The comparison is strict, so a pixel of equal brightness never replaces the current best.
bool better(uint32_t candidate, uint32_t best, PictureScaler::Keep keep) {
    return keep == PictureScaler::Keep::Brightest ? brightness(candidate) > brightness(best)
                                                  : brightness(candidate) < brightness(best);
}

// The pixel to keep of those in rows x columns; the first on ties.
uint32_t pick(const std::vector<uint32_t>& pixels, int width, Span rows, Span columns,
              PictureScaler::Keep keep) {
    // Rows lie back to back, width pixels apart, with no padding between them.
    const auto at = [&](int row, int column) {
        return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                      static_cast<size_t>(column)];
    };
    uint32_t best = at(rows.first, columns.first);
    for (int row = rows.first; row < rows.last; ++row) {
        for (int column = columns.first; column < columns.last; ++column) {
            if (better(at(row, column), best, keep)) {
                best = at(row, column);
            }
        }
    }
    return best;
}

}  // namespace

PictureScaler::Keep PictureScaler::keepFor(uint32_t background) {
    return brightness(background) > kLightBackground ? Keep::Darkest : Keep::Brightest;
}

std::vector<uint32_t> PictureScaler::scale(const std::vector<uint32_t>& pixels, int width,
                                           int height, int targetWidth, int targetHeight,
                                           Keep keep) {
    // With the length checked here, pick never reads past pixels: each span ends at or before
    // width or height, because first is always below size.
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return {};
    }
    std::vector<uint32_t> result;
    result.reserve(static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight));
    for (int y = 0; y < targetHeight; ++y) {
        // The row span depends only on y, so it is worked out once per output row.
        const Span rows = covered(y, targetHeight, height);
        for (int x = 0; x < targetWidth; ++x) {
            result.push_back(pick(pixels, width, rows, covered(x, targetWidth, width), keep));
        }
    }
    return result;
}

}  // namespace corvix
