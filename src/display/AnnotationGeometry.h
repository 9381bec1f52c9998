// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace corvix {

// A rectangle in whole pixels, top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The arithmetic of labels on the displayed image: moving between view and image pixels,
// keeping a label inside its area, and burning a drawn label into a bitmap file image.
class AnnotationGeometry {
public:
    // A position in view pixels as image pixels while dragging, rounded to nearest, so that a
    // label burned into the image lands where the view showed it.
    static int viewToImage(int value, int clientSize, int imageSize);
    // Image pixels back to view pixels on a resize, rounded to nearest.
    static int imageToView(int value, int imageSize, int clientSize);
    // The label moved so that it lies wholly inside an area of that size (top-left first when
    // it is larger than the area).
    static PixelRect clampInside(PixelRect label, int areaWidth, int areaHeight);
    // A label this size does not fit an image of that size (10 pixels of margin).
    static bool tooLarge(int labelWidth, int labelHeight, int imageWidth, int imageHeight);
    // Font sizes between pixels and points at the screen's dots per inch, rounded to nearest.
    static int pointsFromPixels(int pixels, int dotsPerInch);
    static int pixelsFromPoints(int points, int dotsPerInch);
    // Pulls the label back so that it ends at least one pixel before the right and bottom edges.
    static PixelRect pullInside(PixelRect label, int imageWidth, int imageHeight);

    // The colour-table index of colour (0x00RRGGBB): an identical entry, else the one with the
    // least sum of squared differences, the first on ties. -1 when the image has no table.
    static int nearestIndex(const std::vector<uint8_t>& image, uint32_t colour);
    // Writes a drawn label (colours 0x00RRGGBB, rows top first, area.width x area.height) into
    // the pixel area of an 8-bit or 1-bit bitmap file image at area's image position. Parts
    // outside the image are dropped.
    static void burnIn(std::vector<uint8_t>& image, const PixelRect& area,
                       const std::vector<uint32_t>& colours);
};

}  // namespace corvix
