// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "TestBitmaps.h"
#include "display/BmpLayout.h"
#include "display/ScreenImages.h"
#include "shell/MemoryProfile.h"
#include "shell/Strings.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

using test::TestBitmaps;
using Rgb = std::array<uint8_t, 3>;

// Reads a palette entry stored blue, green, red and returns it as {red, green, blue}.
Rgb colourOf(const std::vector<uint8_t>& image, size_t entry) {
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    return {image[at + 2], image[at + 1], image[at]};
}

// The inverse of colourOf: writes {red, green, blue} into the entry as blue, green, red.
void setColour(std::vector<uint8_t>& image, size_t entry, Rgb rgb) {
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    image[at] = rgb[2];
    image[at + 1] = rgb[1];
    image[at + 2] = rgb[0];
}

// A palette colour and what recolouring must make of it in colour mode and in black-and-white
// mode.
struct RecolourCase {
    Rgb original;
    Rgb colourMode;
    Rgb blackAndWhiteMode;
};

// Near-black turns white and near-white turns black in both modes. Other colours are kept in
// colour mode but become black in black-and-white mode. (10,0,10) turns white while (11,5,5) keeps
// its colour.
const RecolourCase kRecolourCases[] = {
    {{5, 5, 5}, {255, 255, 255}, {255, 255, 255}}, {{10, 0, 10}, {255, 255, 255}, {255, 255, 255}},
    {{250, 250, 250}, {0, 0, 0}, {0, 0, 0}},       {{245, 255, 245}, {0, 0, 0}, {0, 0, 0}},
    {{128, 20, 250}, {128, 20, 250}, {0, 0, 0}},   {{11, 5, 5}, {11, 5, 5}, {0, 0, 0}},
};

TEST(Palette, RecolouringFollowsTheColourTable) {
    test::TestContext context;
    std::vector<uint8_t> source = TestBitmaps::make(4, 4, 8, 0, std::vector<uint8_t>(16, 1));
    // Entry 0 is expected white afterwards in both modes, whatever its colour of (200,0,0).
    setColour(source, 0, {200, 0, 0});
    for (size_t i = 0; i < std::size(kRecolourCases); ++i) {
        setColour(source, i + 1, kRecolourCases[i].original);
    }
    for (bool blackAndWhite : {false, true}) {
        ScreenImages images;
        images.setBlackAndWhite(blackAndWhite);
        std::vector<uint8_t> destination;
        images.FancyInvertPalette(source, destination);
        ASSERT_EQ(destination.size(), source.size());
        EXPECT_EQ(colourOf(destination, 0), (Rgb{255, 255, 255}));
        for (size_t i = 0; i < std::size(kRecolourCases); ++i) {
            const RecolourCase& c = kRecolourCases[i];
            EXPECT_EQ(colourOf(destination, i + 1),
                      blackAndWhite ? c.blackAndWhiteMode : c.colourMode)
                << "entry " << i + 1 << " black and white " << blackAndWhite;
        }
        // Only the palette changes; every pixel byte after the palette is copied as it was.
        EXPECT_TRUE(std::equal(source.begin() + BmpLayout::pixelStart(8), source.end(),
                               destination.begin() + BmpLayout::pixelStart(8)));
    }
}

TEST(Palette, TwoColoursAreComplementedAndTooManyAreRefused) {
    test::TestContext context;
    ScreenImages images;
    std::vector<uint8_t> mono = TestBitmaps::make(8, 1, 1, 0, {0x5A, 0, 0, 0});
    setColour(mono, 0, {0, 10, 20});
    setColour(mono, 1, {255, 200, 100});
    std::vector<uint8_t> destination;
    images.FancyInvertPalette(mono, destination);
    // A two-colour palette is complemented per component: 255 - (0,10,20) gives (255,245,235).
    EXPECT_EQ(colourOf(destination, 0), (Rgb{255, 245, 235}));
    EXPECT_EQ(colourOf(destination, 1), (Rgb{0, 55, 155}));

    std::vector<uint8_t> deep = TestBitmaps::make(2, 2, 8, 0, std::vector<uint8_t>(16, 9));
    BmpLayout::write16(deep, BmpLayout::kBits, 24);
    // A 24-bit image is refused: destination becomes a copy of the source and TooManyColors is
    // shown once.
    images.FancyInvertPalette(deep, destination);
    EXPECT_EQ(destination, deep);
    EXPECT_EQ(context.ui.messageTexts(), std::vector<std::string>{text(StringId::TooManyColors)});
}

TEST(Palette, DisplayedImageFollowsInvertImageByDepth) {
    test::TestContext context;
    ScreenImages images;
    std::vector<uint8_t> colour = TestBitmaps::make(4, 4, 8, 0, std::vector<uint8_t>(16, 1));
    setColour(colour, 0, {0, 0, 0});
    std::vector<uint8_t> mono = TestBitmaps::make(32, 1, 1, 0, {1, 2, 3, 4});
    // With nothing captured, the displayed image stays empty.
    images.BuildDisplayImage();
    EXPECT_TRUE(images.displayed().empty());
    const Rgb white = {255, 255, 255};
    const Rgb black = {0, 0, 0};
    for (bool invert : {false, true}) {
        images.setInvertImage(invert);
        images.captured() = colour;
        images.BuildDisplayImage();
        // The eight-bit capture, whose entry 0 is black, shows entry 0 black and turns it white
        // when inverting.
        EXPECT_EQ(colourOf(images.displayed(), 0), invert ? white : black);
        images.captured() = mono;
        images.BuildDisplayImage();
        // The one-bit capture shows entry 0 in the opposite sense: white without inverting, black
        // with it.
        EXPECT_EQ(colourOf(images.displayed(), 0), invert ? black : white);
    }
}

TEST(Palette, WhiteBackgroundTogglesStoreTheirSettings) {
    test::TestContext context;
    ScreenImages images;
    // From the defaults this turns both flags on in memory, while the profile records InvertImage
    // 0 and BlackAndWhite 1.
    images.ToggleBlackAndWhite(context.profile);
    EXPECT_TRUE(images.invertImage() && images.blackAndWhite());
    EXPECT_EQ(context.profile.getInt("Display", "InvertImage", -1), 0);
    EXPECT_EQ(context.profile.getInt("Display", "BlackAndWhite", -1), 1);
    // Switching to a white background keeps inversion, drops black-and-white and stores
    // InvertImage 1.
    images.ToggleWhiteBackground(context.profile);
    EXPECT_TRUE(images.invertImage());
    EXPECT_FALSE(images.blackAndWhite());
    EXPECT_EQ(context.profile.getInt("Display", "InvertImage", -1), 1);
    images.ToggleWhiteBackground(context.profile);
    EXPECT_FALSE(images.invertImage());
    ScreenImages reloaded;
    // A fresh object loading the profile sees both off, matching what the last toggle stored.
    reloaded.loadSettings(context.profile);
    EXPECT_FALSE(reloaded.invertImage() || reloaded.blackAndWhite());
}

TEST(Monochrome, ExpandsToTheFixedEightBitScreen) {
    test::TestContext context;
    ScreenImages images;
    // 832 pixels at one bit are 104 bytes per row, already a multiple of 4, so no padding.
    std::vector<uint8_t> bits(832 / 8 * 696, 0);
    bits[0] = 0xA0;
    bits.back() = 0x01;
    images.displayed() = TestBitmaps::make(832, 696, 1, 0, bits);
    images.ExpandMonochromeImage();
    const std::vector<uint8_t>& expanded = images.displayed();
    // 832 * 696 = 579072 one-byte pixels plus 1078 bytes of headers and a 256-entry palette gives
    // 580150.
    ASSERT_EQ(expanded.size(), 580150u);
    EXPECT_EQ(BmpLayout::read32(expanded, BmpLayout::kFileSize), 580150u);
    EXPECT_EQ(BmpLayout::read32(expanded, BmpLayout::kPixelOffset), 1078u);
    EXPECT_EQ(BmpLayout::bits(expanded), 8);
    EXPECT_EQ(BmpLayout::read32(expanded, BmpLayout::kColoursUsed), 256u);
    EXPECT_EQ(colourOf(expanded, 0), (Rgb{0, 0, 0}));
    // Set bits become index 240, coloured (252,160,40); clear bits become index 0, black.
    EXPECT_EQ(colourOf(expanded, 240), (Rgb{252, 160, 40}));
    const std::vector<uint8_t> pixels = TestBitmaps::pixelsOf(expanded);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<uint8_t>{240, 0, 240, 0}));
    EXPECT_EQ(pixels.back(), 240);
    // Three set bits in all: two from 0xA0 and one from the final 0x01.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 240), 3);
}

TEST(Monochrome, SmallerSourceIsNotReadPastItsEnd) {
    test::TestContext context;
    ScreenImages images;
    std::vector<uint8_t> source = TestBitmaps::make(16, 2, 1, 0, {0xFF, 0xFF, 0, 0});
    // Trimmed to its exact size so any read past the end can be caught.
    source.shrink_to_fit();
    images.displayed() = source;
    images.ExpandMonochromeImage();
    const std::vector<uint8_t> pixels = TestBitmaps::pixelsOf(images.displayed());
    // The result is always the fixed 832 x 696 screen, however small the source.
    ASSERT_EQ(pixels.size(), 832u * 696u);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 240), 16);
    // The 16 set bits all land among the first 32 output pixels, and every pixel after is 0.
    EXPECT_EQ(std::count(pixels.begin() + 32, pixels.end(), 0),
              static_cast<long>(pixels.size() - 32));

    const std::vector<uint8_t> colour = TestBitmaps::make(4, 1, 8, 0, {1, 2, 3, 4});
    images.displayed() = colour;
    images.ExpandMonochromeImage();
    // An eight-bit image is not monochrome and is left unchanged.
    EXPECT_EQ(images.displayed(), colour);
}

TEST(Strip, CutsTheTraceRowsOfTheDisplayedImage) {
    test::TestContext context;
    ScreenImages images;
    std::vector<uint8_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Each pixel is its row plus three times its column, so a strip taken from the wrong row
        // would not match.
        pixels[i] = static_cast<uint8_t>(i / 640 + i % 640 * 3);
    }
    images.displayed() = TestBitmaps::make(640, 480, 8, 0, pixels);
    const auto strip = images.CutStrip();
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(BmpLayout::width(*strip), 640);
    // The strip keeps the full width and 91 rows.
    EXPECT_EQ(BmpLayout::height(*strip), 91);
    EXPECT_EQ(BmpLayout::read32(*strip, BmpLayout::kImageSize), 640u * 91u);
    EXPECT_EQ(BmpLayout::read32(*strip, BmpLayout::kFileSize), strip->size());
    const std::vector<uint8_t> cut = TestBitmaps::pixelsOf(*strip);
    ASSERT_EQ(cut.size(), 640u * 91u);
    // Its pixels are stored rows 86 to 176, copied in order.
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), pixels.begin() + 86 * 640));
    EXPECT_TRUE(context.ui.messages.empty());
}

TEST(Strip, RefusesAnImageThatDoesNotHoldIt) {
    test::TestContext context;
    ScreenImages images;
    // An empty image, one column too few, too few rows (the strip needs 86 + 91 = 177), a header
    // claiming 480 rows with data for 100, and a one-bit image are each refused.
    const std::vector<std::vector<uint8_t>> tooSmall = {
        {},
        TestBitmaps::make(639, 480, 8, 0, std::vector<uint8_t>(639 * 480)),
        TestBitmaps::make(640, 176, 8, 0, std::vector<uint8_t>(640 * 176)),
        TestBitmaps::make(640, 480, 8, 0, std::vector<uint8_t>(640 * 100)),
        TestBitmaps::make(640, 480, 1, 0, std::vector<uint8_t>(80 * 480)),
    };
    for (const auto& image : tooSmall) {
        images.displayed() = image;
        EXPECT_FALSE(images.CutStrip().has_value());
    }
    // One message per refusal, the last being CannotCropInvalidArea.
    EXPECT_EQ(context.ui.messages.size(), tooSmall.size());
    EXPECT_EQ(context.ui.messages.back().text, text(StringId::CannotCropInvalidArea));
}

}  // namespace
}  // namespace corvix
