// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace corvix {

// Fits the picture of the instrument's screen to the window. A shrink that simply dropped
// rows and columns would lose one-pixel traces and graticule lines; instead each window pixel
// shows the most telling of the picture pixels it covers: the brightest on a dark
// background, the darkest on a light one.
class PictureScaler {
public:
    enum class Keep { Brightest, Darkest };

    // What a picture whose background (colour-table entry 0, 0x00RRGGBB) is this colour keeps:
    // the dark detail of a light background (red, green and blue adding up to more than 384),
    // else the light detail.
    static Keep keepFor(uint32_t background);
    // pixels (0x00RRGGBB, rows top first, width x height) at targetWidth x targetHeight. Empty
    // when a size is not positive or pixels is shorter than width x height.
    static std::vector<uint32_t> scale(const std::vector<uint32_t>& pixels, int width, int height,
                                       int targetWidth, int targetHeight, Keep keep);
};

}  // namespace corvix
