// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "TestBitmaps.h"
#include "display/AnnotationGeometry.h"
#include "display/BmpLayout.h"

namespace corvix {
namespace {

using test::TestBitmaps;

// Writes a palette entry in stored order: the low byte (blue) first, then green, then red.
// 0xFF0000 becomes 00 00 FF. The fourth byte of the entry is left as it was.
void setColour(std::vector<uint8_t>& image, size_t entry, uint32_t rgb) {
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    image[at] = static_cast<uint8_t>(rgb);
    image[at + 1] = static_cast<uint8_t>(rgb >> 8);
    image[at + 2] = static_cast<uint8_t>(rgb >> 16);
}

TEST(AnnotationGeometry, ScalesBetweenViewAndImage) {
    // Scales by image over view: 100 on a 320 view is 200 on a 640 image.
    EXPECT_EQ(AnnotationGeometry::viewToImage(100, 320, 640), 200);
    // 201 * 320 / 640 is 100.5, which comes out as 101; the exact 200 gives 100.
    EXPECT_EQ(AnnotationGeometry::imageToView(201, 640, 320), 101);
    EXPECT_EQ(AnnotationGeometry::imageToView(200, 640, 320), 100);
    // A zero size on either side gives 0 instead of a division by zero.
    EXPECT_EQ(AnnotationGeometry::viewToImage(5, 0, 640), 0);
    EXPECT_EQ(AnnotationGeometry::imageToView(5, 0, 640), 0);
}

// A label dropped anywhere on a view no larger than the picture is burned in where the view
// showed it: its image position maps back onto the same view pixel, the top-left corner too.
TEST(AnnotationGeometry, ADraggedLabelMapsBackOntoItsViewPixel) {
    // Pairs of {view width, image width}; the last pair is a 1:1 mapping.
    const std::pair<int, int> views[] = {{320, 640}, {448, 640}, {240, 480}, {640, 640}};
    for (const auto& [client, image] : views) {
        EXPECT_EQ(AnnotationGeometry::viewToImage(0, client, image), 0);
        for (int view = 0; view < client; ++view) {
            const int onImage = AnnotationGeometry::viewToImage(view, client, image);
            // An ASSERT stops at the first view pixel that fails, printing which one.
            ASSERT_EQ(AnnotationGeometry::imageToView(onImage, image, client), view)
                << view << " of " << client << " over " << image;
        }
    }
}

TEST(AnnotationGeometry, KeepsLabelsInsideTheirArea) {
    // The right edge is pulled back to 320, so x becomes 270; the negative y is raised to 0.
    const PixelRect dragged = AnnotationGeometry::clampInside({300, -4, 50, 20}, 320, 240);
    EXPECT_EQ(dragged.x + dragged.width, 320);
    EXPECT_EQ(dragged.y, 0);
    // pullInside keeps one more pixel of margin than clampInside: x = 640 - 30 - 1 = 609 and y =
    // 480 - 10 - 1 = 469.
    const PixelRect placed = AnnotationGeometry::pullInside({630, 475, 30, 10}, 640, 480);
    EXPECT_EQ(placed.x, 609);
    EXPECT_EQ(placed.y, 469);
    // The limit is ten pixels less than the area: 630 of 640 passes, and 631 wide or 471 tall
    // fails.
    EXPECT_FALSE(AnnotationGeometry::tooLarge(630, 470, 640, 480));
    EXPECT_TRUE(AnnotationGeometry::tooLarge(631, 10, 640, 480));
    EXPECT_TRUE(AnnotationGeometry::tooLarge(10, 471, 640, 480));
}

TEST(AnnotationGeometry, MatchesColoursToTheNearestEntry) {
    // A 4 x 4 eight-bit image, so its palette has entries up to 9 and beyond to set.
    std::vector<uint8_t> image = TestBitmaps::make(4, 4, 8, 0, std::vector<uint8_t>(16, 0));
    setColour(image, 3, 0xFF0000);
    setColour(image, 7, 0xFF0000);
    setColour(image, 9, 0x00FF00);
    // Entries 3 and 7 are both red; the lower index wins.
    EXPECT_EQ(AnnotationGeometry::nearestIndex(image, 0xFF0000), 3);
    EXPECT_EQ(AnnotationGeometry::nearestIndex(image, 0xF01010), 3);
    EXPECT_EQ(AnnotationGeometry::nearestIndex(image, 0x10F010), 9);
    EXPECT_EQ(AnnotationGeometry::nearestIndex(image, 0x050505), 5);
    // An empty image has no palette, so the result is -1.
    EXPECT_EQ(AnnotationGeometry::nearestIndex({}, 0), -1);
}

TEST(AnnotationGeometry, BurnsTheLabelTopRowOntoItsImageRow) {
    // An 8 x 4 eight-bit image; entry 200 is given the label's top-row colour so that row maps to
    // index 200.
    std::vector<uint8_t> image = TestBitmaps::make(8, 4, 8, 0, std::vector<uint8_t>(32, 0));
    setColour(image, 200, 0x123456);
    // A 3 x 2 label at (6, 1): its right column falls outside and is dropped.
    AnnotationGeometry::burnIn(image, {6, 1, 3, 2},
                               {0x123456, 0x123456, 0x123456, 0x020202, 0x020202, 0x020202});
    const std::vector<uint8_t> pixels = TestBitmaps::pixelsOf(image);
    // Stored bottom row first: image row 1 is stored row 2, image row 2 stored row 1.
    EXPECT_EQ(pixels[2 * 8 + 6], 200);
    EXPECT_EQ(pixels[2 * 8 + 7], 200);
    EXPECT_EQ(pixels[1 * 8 + 6], 2);
    // The column left of the label and image row 0 (stored row 3) are untouched.
    EXPECT_EQ(pixels[1 * 8 + 5], 0);
    EXPECT_EQ(pixels[3 * 8 + 6], 0);
}

TEST(AnnotationGeometry, SetsAndClearsBitsOfATwoColourImage) {
    // 16 pixels at one bit take 2 bytes per row, padded to 4. Stored row 0, the image's bottom row
    // 1, starts as 0x0F 0xFF.
    std::vector<uint8_t> image = TestBitmaps::make(16, 2, 1, 0, {0x0F, 0xFF, 0, 0, 0, 0, 0, 0});
    setColour(image, 0, 0x000000);
    setColour(image, 1, 0xFFFFFF);
    // The 8 label pixels map to white, white, black, black, white, black, black, black; 0xF0F0F0
    // lies nearest entry 1.
    AnnotationGeometry::burnIn(image, {0, 1, 8, 1}, {0xFFFFFF, 0xFFFFFF, 0, 0, 0xF0F0F0, 0, 0, 0});
    const size_t start = BmpLayout::pixelStart(1);
    ASSERT_EQ(image.size(), start + 8);
    // Set most significant bit first, 1,1,0,0,1,0,0,0 is 0xC8. The second byte lies right of the
    // 8-pixel label and keeps 0xFF.
    EXPECT_EQ(image[start], 0xC8);  // stored row 0 is image row 1
    EXPECT_EQ(image[start + 1], 0xFF);
}

}  // namespace
}  // namespace corvix
