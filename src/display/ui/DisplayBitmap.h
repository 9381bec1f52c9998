// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace corvix {

// Turns the document's bitmap file images into pictures Qt can paint, print and put on the
// clipboard, and back. The byte arrays stay the document's own record; a picture is made from
// them only when it is needed. Files are written from the bytes (ScreenPictureFile), not from
// these pictures.
class DisplayBitmap {
public:
    // The picture of an uncompressed 1-bit or 8-bit bitmap file image; a null image when the
    // bytes hold no such picture (wrong depth, compressed, cut short, absurd size).
    static QImage toImage(const std::vector<uint8_t>& bitmap);
    // The colours of a picture as 0x00RRGGBB values, rows top first, for burning in.
    static std::vector<uint32_t> colours(const QImage& picture);
    // The picture at another size, keeping its thin lines when it shrinks: the light detail
    // of a dark picture, the dark detail of a light one, judged by colour-table entry 0.
    static QImage fitted(const QImage& picture, QSize size);
};

}  // namespace corvix
