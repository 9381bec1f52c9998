// SPDX-License-Identifier: MIT
#include "display/PngEncoder.h"

#include <zlib.h>

#include <iterator>

#include "comm/Crc32.h"
#include "display/ScreenPixels.h"

namespace corvix {

namespace {

// The fixed eight bytes that every PNG file begins with.
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Colour type 3 means each pixel is an index into the PLTE chunk.
constexpr uint8_t kPaletteColourType = 3;
constexpr uint8_t kDeflate = 0;
constexpr uint8_t kAdaptiveFiltering = 0;
constexpr uint8_t kNotInterlaced = 0;
// Palette pictures compress best unfiltered.
constexpr uint8_t kFilterNone = 0;

// PNG stores integers big-endian: 0x00000340 is written as 00 00 03 40.
void put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Length, type, data and the CRC-32 of type and data.
void putChunk(std::vector<uint8_t>& png, const char (&type)[5], const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    // The CRC covers the four type bytes and the data but not the length, so it is taken from the
    // type's offset onwards.
    const size_t typeStart = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, Crc32::of(png.data() + typeStart, png.size() - typeStart));
}

std::vector<uint8_t> header(const ScreenPixels& pixels) {
    std::vector<uint8_t> data;
    put32(data, static_cast<uint32_t>(pixels.width()));
    put32(data, static_cast<uint32_t>(pixels.height()));
    // Bit depth, then colour type, compression method, filter method and interlace method, in the
    // order IHDR requires.
    data.insert(data.end(), {static_cast<uint8_t>(pixels.bits()), kPaletteColourType, kDeflate,
                             kAdaptiveFiltering, kNotInterlaced});
    return data;
}

std::vector<uint8_t> palette(const ScreenPixels& pixels) {
    std::vector<uint8_t> data;
    // One red, green and blue triple per table entry, in table order, so entry n of the
    // instrument's table becomes palette index n; the top byte of each colour is dropped.
    for (uint32_t colour : pixels.colours()) {
        data.insert(data.end(), {static_cast<uint8_t>(colour >> 16),
                                 static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
    }
    return data;
}

// The zlib stream of the rows, each behind its filter-type byte; empty when zlib fails.
std::vector<uint8_t> compressedRows(const ScreenPixels& pixels) {
    std::vector<uint8_t> rows;
    rows.reserve((pixels.rowBytes() + 1) * static_cast<size_t>(pixels.height()));
    for (int32_t y = 0; y < pixels.height(); ++y) {
        // Every row carries its filter-type byte first; type 0 leaves the row's bytes as they are.
        rows.push_back(kFilterNone);
        rows.insert(rows.end(), pixels.row(y), pixels.row(y) + pixels.rowBytes());
    }
    // compressBound gives the largest output compress2 can produce for this input; compress2 then
    // sets size to the length it actually wrote, which the resize keeps.
    uLongf size = compressBound(rows.size());
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, rows.data(), rows.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

}  // namespace

std::vector<uint8_t> PngEncoder::encode(const ScreenPixels& pixels) {
    if (!pixels.valid()) {
        return {};
    }
    const std::vector<uint8_t> rows = compressedRows(pixels);
    if (rows.empty()) {
        return {};
    }
    // The chunks must come in this order: IHDR first, PLTE before IDAT, IEND last.
    std::vector<uint8_t> png(std::begin(kSignature), std::end(kSignature));
    putChunk(png, "IHDR", header(pixels));
    putChunk(png, "PLTE", palette(pixels));
    putChunk(png, "IDAT", rows);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace corvix
