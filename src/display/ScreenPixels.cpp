// SPDX-License-Identifier: MIT
#include "display/ScreenPixels.h"

#include <algorithm>

#include "display/BmpLayout.h"
#include "shell/Strings.h"

namespace corvix {

namespace {

// Larger than any instrument screen by far; a header beyond it is damaged.
constexpr int32_t kMaxSide = 16384;

}  // namespace

ScreenPixels::ScreenPixels(const std::vector<uint8_t>& bitmap) {
    if (!readHeader(bitmap)) {
        return;
    }
    // Bitmap rows are padded to whole 32-bit words.
    const size_t stride = (m_rowBytes + 3) / 4 * 4;
    const size_t needed = BmpLayout::pixelStart(m_bits) + stride * static_cast<size_t>(m_height);
    if (bitmap.size() < needed) {
        m_reason = formatText(text(StringId::ScreenPictureCutShort), bitmap.size(), needed);
        return;
    }
    readColours(bitmap);
    readRows(bitmap, stride);
}

const uint8_t* ScreenPixels::row(int32_t y) const {
    return m_rows.data() + static_cast<size_t>(y) * m_rowBytes;
}

int ScreenPixels::index(int32_t x, int32_t y) const {
    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(m_bits);
    const int shift = 8 - m_bits - static_cast<int>(bit % 8);
    return row(y)[bit / 8] >> shift & ((1 << m_bits) - 1);
}

bool ScreenPixels::readHeader(const std::vector<uint8_t>& bitmap) {
    const int bits = BmpLayout::bits(bitmap);
    if ((bits != 8 && bits != 1) || BmpLayout::compression(bitmap) != 0) {
        m_reason = text(StringId::ScreenPictureNotPlain);
        return false;
    }
    const int32_t width = BmpLayout::width(bitmap);
    const int32_t height = BmpLayout::height(bitmap);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        m_reason = formatText(text(StringId::ScreenPictureSizeSilly), static_cast<int>(width),
                              static_cast<int>(height));
        return false;
    }
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8;
    return true;
}

void ScreenPixels::readColours(const std::vector<uint8_t>& bitmap) {
    m_colours.resize(size_t{1} << m_bits);
    for (size_t entry = 0; entry < m_colours.size(); ++entry) {
        // Stored blue, green, red, unused.
        m_colours[entry] =
            BmpLayout::read32(bitmap, BmpLayout::kHeadersSize + 4 * entry) & 0x00FFFFFFu;
    }
}

void ScreenPixels::readRows(const std::vector<uint8_t>& bitmap, size_t stride) {
    m_rows.resize(m_rowBytes * static_cast<size_t>(m_height));
    // The bits after a row's last pixel are the bitmap's padding: cleared, so that the same
    // picture always gives the same bytes.
    const int unused = static_cast<int>(m_rowBytes * 8 - static_cast<size_t>(m_width) * m_bits);
    const auto lastByteMask = static_cast<uint8_t>(0xFF << unused);
    const size_t start = BmpLayout::pixelStart(m_bits);
    for (int32_t y = 0; y < m_height; ++y) {
        // The bitmap keeps its bottom row first.
        const size_t from = start + static_cast<size_t>(m_height - 1 - y) * stride;
        uint8_t* to = m_rows.data() + static_cast<size_t>(y) * m_rowBytes;
        std::copy_n(bitmap.begin() + static_cast<std::ptrdiff_t>(from), m_rowBytes, to);
        to[m_rowBytes - 1] &= lastByteMask;
    }
}

}  // namespace corvix
