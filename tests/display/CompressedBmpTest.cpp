// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestBitmaps.h"
#include "display/BmpLayout.h"
#include "display/ScreenImages.h"
#include "engine/BmpWriter.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "engine/ScreenRenderer.h"
#include "shell/Strings.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

using test::TestBitmaps;

// One run-length case: the pair bytes, the pixels they must decode to, and whether they end with
// an end-of-bitmap tag.
struct PairCase {
    const char* name;
    std::vector<uint8_t> pairs;
    std::vector<uint8_t> firstPixels;
    // False means the decoder must report CorruptedCompressedBmp.
    bool complete;
};

// firstPixels: what the pairs decode to; the pixels after them keep the bytes received there.
const PairCase kPairCases[] = {
    {"runs", {3, 7, 1, 9, 0, 1}, {7, 7, 7, 9}, true},
    {"oddLiteralSkipsItsPadding",
     {0, 5, 1, 2, 3, 4, 5, 0xEE, 2, 6, 0, 1},
     {1, 2, 3, 4, 5, 6, 6},
     true},
    {"evenLiteralHasNoPadding", {0, 4, 1, 2, 3, 4, 2, 6, 0, 1}, {1, 2, 3, 4, 6, 6}, true},
    {"endOfLineAddsNoPixels", {2, 5, 0, 0, 1, 8, 0, 1}, {5, 5, 8}, true},
    {"emptyPairAddsNoPixels", {1, 5, 0, 2, 1, 8, 0, 1}, {5, 8}, true},
    {"stopsAtEndOfBitmap", {1, 5, 0, 1, 4, 9}, {5}, true},
    {"missingEndTagKeepsWhatWasDecoded", {2, 4, 3, 6}, {4, 4, 6, 6, 6}, false},
};

class CompressedBmpPairs : public testing::TestWithParam<PairCase> {};

TEST_P(CompressedBmpPairs, DecodeAsTheFormatSays) {
    test::TestContext context;
    const PairCase& c = GetParam();
    ScreenImages images;
    // A 16 x 4 eight-bit image whose data is the given pairs.
    images.captured() = TestBitmaps::compressed(16, 4, c.pairs);
    EXPECT_EQ(images.DecodeCompressedBMP(), 1);
    const std::vector<uint8_t>& decoded = images.captured();
    // The result is always the full uncompressed 64-pixel image, with a header marking it
    // uncompressed.
    ASSERT_EQ(decoded.size(), BmpLayout::pixelStart(8) + 64);
    EXPECT_EQ(BmpLayout::compression(decoded), 0u);
    // Decoding writes over the received bytes, so the expected pixels start as the raw pairs,
    // padded with zeros to 64, with the decoded prefix copied over them. For "runs", {3,7,1,9,0,1}
    // gives {7,7,7,9,0,1,0,...}.
    std::vector<uint8_t> expected = c.pairs;
    expected.resize(64, 0);
    std::copy(c.firstPixels.begin(), c.firstPixels.end(), expected.begin());
    EXPECT_EQ(TestBitmaps::pixelsOf(decoded), expected);
    const std::vector<std::string> messages =
        c.complete ? std::vector<std::string>{}
                   : std::vector<std::string>{text(StringId::CorruptedCompressedBmp)};
    EXPECT_EQ(context.ui.messageTexts(), messages);
}

INSTANTIATE_TEST_SUITE_P(Table, CompressedBmpPairs, testing::ValuesIn(kPairCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompressedBmp, ShortOrUncompressedImagesAreLeftAlone) {
    test::TestContext context;
    ScreenImages images;
    std::vector<uint8_t> small = TestBitmaps::make(4, 4, 8, 1, {3, 7, 0, 1});
    // At 2047 bytes the decoder returns 0 and leaves the image untouched: shorter captures are not
    // decoded.
    small.resize(2047);
    images.captured() = small;
    EXPECT_EQ(images.DecodeCompressedBMP(), 0);
    EXPECT_EQ(images.captured(), small);

    const std::vector<uint8_t> plain =
        TestBitmaps::make(32, 32, 8, 0, std::vector<uint8_t>(1024, 3));
    images.captured() = plain;
    // An uncompressed image is accepted with 1 and left as it is.
    EXPECT_EQ(images.DecodeCompressedBMP(), 1);
    EXPECT_EQ(images.captured(), plain);
}

// The decoded picture is the simulator's screen, pixel for pixel, whatever its encoder chose
// (runs, literal stretches, ends of line), at the preset's size or drawn at a large one.
TEST(CompressedBmp, DecodesTheInstrumentsEncoding) {
    struct Case {
        const char* preset;
        // With width 0 the preset's own screen size is used; otherwise the screen is drawn at
        // width by height.
        int width;  // 0: the preset's own size
        int height;
    };
    test::TestContext context;
    for (Case screenCase :
         {Case{"classic", 0, 0}, Case{"nova", 0, 0}, Case{"classic", 1920, 1080}}) {
        const char* preset = screenCase.preset;
        sim::Engine engine(*sim::Preset::find(preset), 5);
        engine.execute("$$SY_FP 2,1;$$SY_FP 5,1", sim::Port::Network);
        sim::ScreenImage screen = screenCase.width == 0
                                      ? sim::ScreenRenderer::render(engine.snapshot())
                                      : sim::ScreenRenderer::render(
                                            engine.snapshot(), screenCase.width, screenCase.height);
        if (screenCase.width != 0) {
            ASSERT_EQ(screen.width, screenCase.width);
            ASSERT_EQ(screen.height, screenCase.height);
        }
        // Noise along one row gives the encoder stretches that do not repeat.
        for (int x = 0; x < screen.width; ++x) {
            // Values from (x * 7919) % 251 along row 3 give the encoder stretches of unrepeated
            // bytes, so it must emit literals.
            screen.set(x, 3, static_cast<uint8_t>((x * 7919) % 251));
        }
        const std::string compressed = sim::BmpWriter::compressed(screen);
        const std::string plain = sim::BmpWriter::plain(screen);
        // Makes sure the encoder really compressed, so the decode below is exercised.
        ASSERT_LT(compressed.size(), plain.size());

        ScreenImages images;
        images.captured() = TestBitmaps::bytes(compressed);
        EXPECT_EQ(images.DecodeCompressedBMP(), 1);
        // The decoded pixels must equal those of the plain encoding of the same screen.
        EXPECT_EQ(TestBitmaps::pixelsOf(images.captured()),
                  TestBitmaps::pixelsOf(TestBitmaps::bytes(plain)))
            << preset;
    }
    EXPECT_TRUE(context.ui.messages.empty());
}

// Save As, the clipboard and the command line's screenshot pass the expanded bytes on as they
// are: the header must measure them, not the compressed data they came from.
TEST(CompressedBmp, TheExpandedHeaderMeasuresTheExpandedBytes) {
    test::TestContext context;
    sim::Engine engine(*sim::Preset::find("classic"), 5);
    const sim::ScreenImage screen = sim::ScreenRenderer::render(engine.snapshot());
    ScreenImages images;
    images.captured() = TestBitmaps::bytes(sim::BmpWriter::compressed(screen));
    const size_t compressedSize = images.captured().size();
    ASSERT_EQ(images.DecodeCompressedBMP(), 1);
    const std::vector<uint8_t>& decoded = images.captured();
    const size_t pixels = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    ASSERT_EQ(decoded.size(), BmpLayout::pixelStart(8) + pixels);
    // The sizes differ, so a header still describing the compressed data would fail the file-size
    // check.
    ASSERT_NE(decoded.size(), compressedSize);
    EXPECT_EQ(BmpLayout::read32(decoded, BmpLayout::kFileSize), decoded.size());
    EXPECT_EQ(BmpLayout::read32(decoded, BmpLayout::kPixelOffset), BmpLayout::pixelStart(8));
    // The image-size field counts one byte per pixel, with no compression.
    EXPECT_EQ(BmpLayout::read32(decoded, BmpLayout::kImageSize), pixels);
    EXPECT_EQ(BmpLayout::compression(decoded), 0u);
    EXPECT_TRUE(context.ui.messages.empty());
}

// A malformed compressed image and how the decoder must respond.
struct HostileCase {
    const char* name;
    int32_t width;
    int32_t height;
    int bits;
    std::vector<uint8_t> pairs;
    // True: the image is cleared and UnsupportedCompressedBmp shown. False: the full pixel area is
    // kept and CorruptedCompressedBmp shown.
    bool rejected;  // the header describes no picture to decode into
};

// The unit repeated times times, back to back.
std::vector<uint8_t> repeated(std::vector<uint8_t> unit, size_t times) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    }
    return bytes;
}

// The bytes with the tail appended.
std::vector<uint8_t> withTail(std::vector<uint8_t> bytes, const std::vector<uint8_t>& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The first two cases write 600 runs or literals of 255 into a 16-pixel image. The third ends with
// a 255-byte literal of which only one byte is present. An empty pair list has the test place a
// literal header in the last two bytes.
const HostileCase kHostileCases[] = {
    {"runsPastThePixelArea", 4, 4, 8, repeated({255, 1}, 600), false},
    {"literalsPastThePixelArea", 4, 4, 8, repeated({0, 255}, 600), false},
    {"literalPastTheData", 64, 64, 8, withTail(repeated({1, 2}, 500), {0, 255, 9}), false},
    {"literalAtTheLastByte", 64, 64, 8, {}, false},
    {"hugeWidthAndHeight", 0x7FFFFFFF, 0x7FFFFFFF, 8, {255, 1, 0, 1}, true},
    {"hugeWidth", 0x40000000, 1, 8, {255, 1, 0, 1}, true},
    {"negativeHeight", 16, -16, 8, {255, 1, 0, 1}, true},
    {"zeroWidth", 0, 16, 8, {255, 1, 0, 1}, true},
    {"fourBitsPerPixel", 16, 16, 4, repeated({255, 1}, 600), true},
    {"thirtyTwoBitsPerPixel", 16, 16, 32, {}, true},
};

class CompressedBmpHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(CompressedBmpHostile, NeverLeavesThePixelArea) {
    test::TestContext context;
    const HostileCase& c = GetParam();
    ScreenImages images;
    std::vector<uint8_t> image;
    // A 32-bit image is first built as 8-bit, then has its bit count rewritten to 32.
    if (c.bits == 32) {
        image = TestBitmaps::make(c.width, c.height, 8, 1, std::vector<uint8_t>(2048, 1));
        BmpLayout::write16(image, BmpLayout::kBits, 32);
    } else {
        image = TestBitmaps::make(c.width, c.height, c.bits, 1, c.pairs);
    }
    // Padded to 2048 bytes so the decoder does not take the short-image path seen above.
    if (image.size() < 2048) {
        image.resize(2048, 0);
    }
    if (c.pairs.empty()) {
        // Ends in the middle of a literal: its header pair is the array's last two bytes.
        image.resize(2046, 1);
        image.push_back(0);
        image.push_back(200);
    }
    // An exact-size copy, so that the sanitizer sees any read past the end.
    images.captured().assign(image.begin(), image.end());
    images.captured().shrink_to_fit();
    // Even a rejected image returns 1; the outcome is told by the message and the buffer.
    EXPECT_EQ(images.DecodeCompressedBMP(), 1);
    // Exactly one message per case, whichever way it fails.
    ASSERT_EQ(context.ui.messages.size(), 1u);
    if (c.rejected) {
        EXPECT_TRUE(images.captured().empty());
        EXPECT_EQ(context.ui.messages[0].text, text(StringId::UnsupportedCompressedBmp));
    } else {
        EXPECT_EQ(images.captured().size(),
                  BmpLayout::pixelStart(8) + static_cast<size_t>(c.width) * c.height);
        EXPECT_EQ(context.ui.messages[0].text, text(StringId::CorruptedCompressedBmp));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CompressedBmpHostile, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvix
