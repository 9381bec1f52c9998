// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace corvix {

class ScreenPixels;

// Writes a screen picture as a palette PNG at the picture's own depth (1 or 8 bits), so the
// file keeps the instrument's colour table and its indices exactly: nothing is converted to
// true colour on the way.
class PngEncoder {
public:
    // The bytes of the PNG file; empty when pixels is not valid or compression failed.
    static std::vector<uint8_t> encode(const ScreenPixels& pixels);
};

}  // namespace corvix
