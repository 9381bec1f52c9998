// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvix::test {

// Bitmap file images of the tests' own making.
struct TestBitmaps {
    // Headers and a colour table of 2^bits entries (entry i: blue i, green i, red i) for a
    // picture of that size; the pixels follow as given.
    static std::vector<uint8_t> make(int32_t width, int32_t height, int bits, uint32_t compression,
                                     const std::vector<uint8_t>& pixels);
    // An 8-bit compressed image of the given pairs, filled up to 2048 bytes with zeros.
    static std::vector<uint8_t> compressed(int32_t width, int32_t height,
                                           const std::vector<uint8_t>& pairs);
    static std::vector<uint8_t> bytes(const std::string& text) {
        return {text.begin(), text.end()};
    }
    // The pixel area of an 8-bit image, right after its 256-entry colour table.
    static std::vector<uint8_t> pixelsOf(const std::vector<uint8_t>& image);
};

}  // namespace corvix::test
