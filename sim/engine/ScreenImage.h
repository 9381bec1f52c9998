// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvix::sim {

// A picture of the instrument's screen as colour indices, top row first, with its colours.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;          // width x height indices
    std::array<std::uint32_t, 256> colours{};  // 0x00RRGGBB by index
    bool monochrome = false;  // printed with one bit per pixel: index 0 clear, anything else set

    ScreenImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

    void set(int x, int y, std::uint8_t index) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<std::size_t>(y) * width + x] = index;
        }
    }
    void fill(int left, int top, int right, int bottom, std::uint8_t index) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                set(x, y, index);
            }
        }
    }
};

}  // namespace corvix::sim
