// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvix {

// The picture held in an uncompressed 1-bit or 8-bit bitmap file image, the kind the display
// document keeps: its size, colour table and palette indices, rows top first. Each row packs
// its indices at the picture's depth, the first pixel in the most significant bits, without the
// bitmap's padding to four bytes: the layout of a palette PNG row and of Qt's Indexed8 and Mono
// scan lines alike, so neither needs its own walk over the bitmap.
class ScreenPixels {
public:
    // A picture that is not valid() says why in reason(): wrong depth, compressed, absurd size,
    // cut short.
    explicit ScreenPixels(const std::vector<uint8_t>& bitmap);

    bool valid() const { return m_reason.empty(); }
    const std::string& reason() const { return m_reason; }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int bits() const { return m_bits; }
    // 2^bits entries, 0x00RRGGBB.
    const std::vector<uint32_t>& colours() const { return m_colours; }
    size_t rowBytes() const { return m_rowBytes; }
    const uint8_t* row(int32_t y) const;
    // The colour-table entry of one pixel.
    int index(int32_t x, int32_t y) const;

private:
    bool readHeader(const std::vector<uint8_t>& bitmap);
    void readColours(const std::vector<uint8_t>& bitmap);
    void readRows(const std::vector<uint8_t>& bitmap, size_t stride);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_bits = 0;
    size_t m_rowBytes = 0;
    std::vector<uint32_t> m_colours;
    std::vector<uint8_t> m_rows;
    std::string m_reason;
};

}  // namespace corvix
