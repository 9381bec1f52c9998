// SPDX-License-Identifier: MIT
#include "display/ui/DisplayBitmap.h"

#include <cstring>

#include "display/BmpLayout.h"
#include "display/PictureScaler.h"

namespace corvix {

namespace {

// Larger than any instrument screen by far; a header beyond it is damaged.
constexpr int32_t kMaxSide = 16384;

size_t rowStride(int32_t width, int bits) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

}  // namespace

QImage DisplayBitmap::toImage(const std::vector<uint8_t>& bitmap) {
    const int bits = BmpLayout::bits(bitmap);
    const int32_t width = BmpLayout::width(bitmap);
    const int32_t height = BmpLayout::height(bitmap);
    if ((bits != 8 && bits != 1) || BmpLayout::compression(bitmap) != 0 || width <= 0 ||
        height <= 0 || width > kMaxSide || height > kMaxSide) {
        return {};
    }
    const size_t start = BmpLayout::pixelStart(bits);
    const size_t stride = rowStride(width, bits);
    if (bitmap.size() < start + stride * static_cast<size_t>(height)) {
        return {};
    }
    QImage picture(width, height, bits == 8 ? QImage::Format_Indexed8 : QImage::Format_Mono);
    QList<QRgb> table;
    for (int entry = 0; entry < (1 << bits); ++entry) {
        const size_t at = BmpLayout::kHeadersSize + 4 * static_cast<size_t>(entry);
        table << qRgb(bitmap[at + 2], bitmap[at + 1], bitmap[at]);
    }
    picture.setColorTable(table);
    const size_t rowBytes = std::min(stride, static_cast<size_t>(picture.bytesPerLine()));
    for (int32_t y = 0; y < height; ++y) {
        const size_t from = start + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(picture.scanLine(y), bitmap.data() + from, rowBytes);
    }
    return picture;
}

std::vector<uint32_t> DisplayBitmap::colours(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> result;
    result.reserve(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            result.push_back(line[x] & 0x00FFFFFFu);
        }
    }
    return result;
}

QImage DisplayBitmap::fitted(const QImage& picture, QSize size) {
    const QRgb background = picture.colorCount() > 0 ? picture.color(0) : picture.pixel(0, 0);
    const std::vector<uint32_t> pixels =
        PictureScaler::scale(colours(picture), picture.width(), picture.height(), size.width(),
                             size.height(), PictureScaler::keepFor(background & 0x00FFFFFFu));
    if (pixels.empty()) {
        return {};
    }
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(result.scanLine(y),
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(size.width()),
                    static_cast<size_t>(size.width()) * sizeof(uint32_t));
    }
    return result;
}

}  // namespace corvix
