// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/PictureScaler.h"

namespace corvix {
namespace {

// kLineRow and kLineColumn are odd, so a shrink to exactly half that kept only even rows and
// columns would read rows 100 and 102 and columns 300 and 302 and miss both lines; picture() draws
// them crossing at (301, 101).
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kLineRow = 101;
constexpr int kLineColumn = 301;

// One colour scheme: the fill colour and the colour of the one-pixel lines, with name used as the
// suffix of the generated test name.
struct ShrinkCase {
    const char* name;
    uint32_t background;
    uint32_t line;
};

// A trace drawn one pixel wide on the screen's background, as in a graticule.
std::vector<uint32_t> picture(const ShrinkCase& c) {
    // Pixels are row-major at index y * width + x, and the size is multiplied in size_t rather
    // than int.
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, c.background);
    for (int x = 0; x < kWidth; ++x) {
        pixels[static_cast<size_t>(kLineRow) * kWidth + x] = c.line;
    }
    for (int y = 0; y < kHeight; ++y) {
        pixels[static_cast<size_t>(y) * kWidth + kLineColumn] = c.line;
    }
    return pixels;
}

// How many whole rows and whole columns of the picture are line, and how many pixels.
struct LineCount {
    int rows = 0;
    int columns = 0;
    int pixels = 0;
};

// Matches on exact equality with line, so a blended colour made by averaging counts as neither
// line nor background; perColumn gathers hits per column across every row so that whole columns
// can be counted after the single pass.
LineCount countLines(const std::vector<uint32_t>& pixels, int width, int height, uint32_t line) {
    LineCount count;
    std::vector<int> perColumn(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        int inRow = 0;
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y) * width + x] == line) {
                ++inRow;
                ++perColumn[static_cast<size_t>(x)];
            }
        }
        // A row counts only when every pixel in it is line colour; a partly lit row still adds its
        // pixels to count.pixels.
        count.rows += inRow == width ? 1 : 0;
        count.pixels += inRow;
    }
    for (int inColumn : perColumn) {
        count.columns += inColumn == height ? 1 : 0;
    }
    return count;
}

const ShrinkCase kCases[] = {
    {"greenTraceOnBlack", 0x000000, 0x00FF00},
    {"blackTraceOnWhite", 0xFFFFFF, 0x000000},
    {"greyTraceOnDarkBlue", 0x000040, 0x808080},
};

class PictureShrink : public testing::TestWithParam<ShrinkCase> {};

TEST_P(PictureShrink, KeepsOnePixelLinesWhole) {
    const ShrinkCase& c = GetParam();
    const std::vector<uint32_t> source = picture(c);
    // The keep rule is derived from the background alone, so each case checks the rule its own
    // background selects.
    const PictureScaler::Keep keep = PictureScaler::keepFor(c.background);
    // Exactly half, a shrink by different factors across and down (448 of 640, 240 of 480), and
    // odd sizes that divide neither side evenly.
    const std::pair<int, int> sizes[] = {{320, 240}, {448, 240}, {211, 157}};
    for (const auto& [width, height] : sizes) {
        const std::vector<uint32_t> shrunk =
            PictureScaler::scale(source, kWidth, kHeight, width, height, keep);
        ASSERT_EQ(shrunk.size(), static_cast<size_t>(width) * height);
        // Each line is still there, whole, and no wider than one pixel.
        const LineCount lines = countLines(shrunk, width, height, c.line);
        EXPECT_EQ(lines.rows, 1) << width << "x" << height;
        EXPECT_EQ(lines.columns, 1) << width << "x" << height;
        // One whole row plus one whole column share one crossing pixel: at 320x240 that is 320 +
        // 240 - 1 = 559, so any extra means a line was thickened or line pixels strayed.
        EXPECT_EQ(lines.pixels, width + height - 1) << width << "x" << height;
    }
}

// The name field becomes the parameter suffix, giving tests such as
// Table/PictureShrink.KeepsOnePixelLinesWhole/greenTraceOnBlack.
INSTANTIATE_TEST_SUITE_P(Table, PictureShrink, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureScaler, EnlargesByRepeatingPixels) {
    const std::vector<uint32_t> source = {1, 2, 3, 4};
    // The 2x2 source doubled in width only: each pixel is repeated once along its row and the rows
    // stay as they were.
    EXPECT_EQ(PictureScaler::scale(source, 2, 2, 4, 2, PictureScaler::Keep::Brightest),
              (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 4, 4}));
    // A 2x3 source needs six pixels but only four are given, and the scaler answers with an empty
    // picture; a zero target width below gives an empty one too.
    EXPECT_TRUE(PictureScaler::scale(source, 2, 3, 4, 2, PictureScaler::Keep::Brightest).empty());
    EXPECT_TRUE(PictureScaler::scale(source, 2, 2, 0, 2, PictureScaler::Keep::Darkest).empty());
}

}  // namespace
}  // namespace corvix
