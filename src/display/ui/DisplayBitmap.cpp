// SPDX-License-Identifier: MIT
#include "display/ui/DisplayBitmap.h"

#include <cstring>

#include "display/PictureScaler.h"
#include "display/ScreenPixels.h"

namespace corvix {

// The depth picks the format: 8 bits gives Format_Indexed8 and any other valid depth gives
// Format_Mono. In both formats each pixel is an index into the colour table set below.
QImage DisplayBitmap::toImage(const std::vector<uint8_t>& bitmap) {
    const ScreenPixels pixels(bitmap);
    if (!pixels.valid()) {
        return {};
    }
    QImage picture(pixels.width(), pixels.height(),
                   pixels.bits() == 8 ? QImage::Format_Indexed8 : QImage::Format_Mono);
    QList<QRgb> table;
    for (uint32_t colour : pixels.colours()) {
        // Table entries carry no alpha, so OR-ing 0xFF000000 makes each one opaque. For example,
        // 0x00FF8000 becomes 0xFFFF8000.
        table << (0xFF000000u | colour);
    }
    picture.setColorTable(table);
    for (int32_t y = 0; y < pixels.height(); ++y) {
        // Each row is copied as raw packed indices, rowBytes per line, with no conversion.
        std::memcpy(picture.scanLine(y), pixels.row(y), pixels.rowBytes());
    }
    return picture;
}

std::vector<uint32_t> DisplayBitmap::colours(const QImage& picture) {
    // Converting to RGB32 first lets indexed, mono and true-colour pictures all be read as one
    // QRgb per pixel.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> result;
    result.reserve(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Masking drops the alpha byte and leaves 0x00RRGGBB.
            result.push_back(line[x] & 0x00FFFFFFu);
        }
    }
    return result;
}

QImage DisplayBitmap::fitted(const QImage& picture, QSize size) {
    // For a paletted picture the background is table entry 0; otherwise it is the top-left pixel.
    // keepFor uses it to choose which detail survives shrinking.
    const QRgb background = picture.colorCount() > 0 ? picture.color(0) : picture.pixel(0, 0);
    const std::vector<uint32_t> pixels =
        PictureScaler::scale(colours(picture), picture.width(), picture.height(), size.width(),
                             size.height(), PictureScaler::keepFor(background & 0x00FFFFFFu));
    // An empty scaler result gives a null image rather than a blank one.
    if (pixels.empty()) {
        return {};
    }
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The scaler returns rows top first at the target width, so row y starts at y * width.
        std::memcpy(result.scanLine(y),
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(size.width()),
                    static_cast<size_t>(size.width()) * sizeof(uint32_t));
    }
    return result;
}

}  // namespace corvix
