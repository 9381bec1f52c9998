// SPDX-License-Identifier: MIT
#include "engine/BmpWriter.h"

#include <algorithm>
#include <cstddef>

namespace corvix::sim {

namespace {

// The 14-byte file header ("BM", file size, reserved bytes, pixel offset) comes first, then the
// 40-byte information header. headers() writes each field at a fixed offset from the start.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Counts are stored in one byte, so neither a run nor a literal stretch may exceed 255 pixels.
constexpr int kMaxRun = 255;
// Shorter stretches of differing bytes cost less as single-pixel runs.
constexpr int kMinLiteral = 3;

// Little-endian: low byte first, as every multi-byte field of the headers is stored.
void put16(std::string& out, std::size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// File header, information header and colour table, with room for nothing else yet.
std::string headers(const ScreenImage& image, int bits, std::uint32_t compression,
                    std::size_t pixelBytes) {
    // The colour table has 2^bits entries of 4 bytes each. That gives a pixel offset of
    // 14+40+1024=1078 at 8 bits and 14+40+8=62 for a monochrome image.
    const std::size_t colourCount = std::size_t{1} << bits;
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colourCount;
    std::string out(offset, '\0');
    out[0] = 'B';
    out[1] = 'M';
    // The file size is the headers plus table plus pixel data. The resolution fields at 38 to 45
    // and the important-colour count at 50 stay zero.
    put32(out, 2, static_cast<std::uint32_t>(offset + pixelBytes));
    put32(out, 10, static_cast<std::uint32_t>(offset));
    put32(out, 14, kInfoHeaderSize);
    put32(out, 18, static_cast<std::uint32_t>(image.width));
    // A positive height means the rows are stored bottom row first, which is the order row() hands
    // them out in.
    put32(out, 22, static_cast<std::uint32_t>(image.height));
    put16(out, 26, 1);
    put16(out, 28, static_cast<unsigned>(bits));
    put32(out, 30, compression);
    put32(out, 34, static_cast<std::uint32_t>(pixelBytes));
    put32(out, 46, static_cast<std::uint32_t>(colourCount));
    for (std::size_t i = 0; i < colourCount; ++i) {
        // image.colours must hold at least colourCount entries, since it is read even when the
        // monochrome table replaces the value.
        std::uint32_t rgb = image.colours[i];
        if (bits == 1) {
            // A monochrome image always gets black for index 0 and white for index 1, whatever its
            // own colours are.
            rgb = i == 0 ? 0x000000 : 0xFFFFFF;
        }
        put32(out, kFileHeaderSize + kInfoHeaderSize + 4 * i, rgb);
    }
    return out;
}

// Rows are padded to a multiple of 4 bytes. Width 10 gives (80+31)/32*4 = 12 bytes at 8 bits and
// (10+31)/32*4 = 4 bytes at 1 bit.
std::size_t rowStride(int width, int bits) {
    return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

// pixels holds one byte per pixel, top row first, so fromBottom 0 maps to the last stored row
// (height-1).
const std::uint8_t* row(const ScreenImage& image, int fromBottom) {
    return image.pixels.data() + static_cast<std::size_t>(image.height - 1 - fromBottom) *
                                     static_cast<std::size_t>(image.width);
}

// Counts identical bytes starting at at. The result is at least 1 and is capped by kMaxRun and by
// the row end.
int runLength(const std::uint8_t* pixels, int at, int width) {
    int length = 1;
    while (at + length < width && length < kMaxRun && pixels[at + length] == pixels[at]) {
        ++length;
    }
    return length;
}

// Emits one row in RLE8: a run is count,value; a literal stretch is 0,count,bytes; the row ends
// with 0,0. Example: 5 5 5 7 8 9 gives 03 05, then 00 03 07 08 09 00, then 00 00.
void encodeRow(const std::uint8_t* pixels, int width, std::string& out) {
    int at = 0;
    while (at < width) {
        int run = runLength(pixels, at, width);
        if (run >= 2) {
            out += static_cast<char>(run);
            out += static_cast<char>(pixels[at]);
            at += run;
            continue;
        }
        int end = at;
        // A literal stretch grows while the next position does not start a run of two, so it stops
        // right before such a run.
        while (end < width && end - at < kMaxRun && runLength(pixels, end, width) < 2) {
            ++end;
        }
        const int count = end - at;
        // In RLE8, absolute mode needs a count of at least 3, because the pairs 0,1 and 0,2 are
        // escape codes. One or two odd bytes therefore become single-pixel runs.
        if (count < kMinLiteral) {
            for (int i = at; i < end; ++i) {
                out += '\x01';
                out += static_cast<char>(pixels[i]);
            }
        } else {
            out += '\0';
            out += static_cast<char>(count);
            out.append(reinterpret_cast<const char*>(pixels + at), static_cast<std::size_t>(count));
            // An absolute stretch must end on a 16-bit boundary, so an odd count gets one pad
            // byte.
            if (count % 2 != 0) {
                out += '\0';
            }
        }
        at = end;
    }
    out += '\0';
    out += '\0';
}

}  // namespace

std::string BmpWriter::plain(const ScreenImage& image) {
    // Pixels are palette indices. A monochrome image packs them to one bit each.
    const int bits = image.monochrome ? 1 : 8;
    const std::size_t stride = rowStride(image.width, bits);
    // Compression 0 marks uncompressed data. Its size is the stride times the row count.
    std::string out = headers(image, bits, 0, stride * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        std::string line(stride, '\0');
        const std::uint8_t* pixels = row(image, y);
        for (int x = 0; x < image.width; ++x) {
            if (bits == 8) {
                line[static_cast<std::size_t>(x)] = static_cast<char>(pixels[x]);
            } else if (pixels[x] != 0) {
                line[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        // line was zero-filled to the full stride, so the padding bytes are already in place.
        out += line;
    }
    return out;
}

std::string BmpWriter::compressed(const ScreenImage& image) {
    const std::string runs = encodeRuns(image);
    // The runs are encoded first because the headers need their size. The output is always 8 bits
    // per pixel, even for a monochrome image.
    return headers(image, 8, 1, runs.size()) + runs;
}

std::string BmpWriter::encodeRuns(const ScreenImage& image) {
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        encodeRow(row(image, y), image.width, out);
    }
    // The end-of-bitmap pair 0,1 follows the last row's end-of-line pair.
    out += '\0';
    out += '\x01';
    return out;
}

}  // namespace corvix::sim
