// SPDX-License-Identifier: MIT
#include "display/ScreenImages.h"

#include <algorithm>
#include <cstring>

#include "display/BmpLayout.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr size_t kSmallestCompressedImage = 2048;
constexpr int kCompressedBits = 8;
// 8192 x 8192: far beyond any instrument's screen, and small enough to allocate.
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
constexpr const char* kSection = "Display";
// Limits used by recolourEntry: a table colour whose three channels are all at most 10 counts as
// black, and one whose channels are all at least 245 counts as white.
constexpr uint8_t kBlackLimit = 10;
constexpr uint8_t kWhiteLimit = 245;
// The colour of lit pixels in the expanded monochrome image: red 252, green 160, blue 40.
constexpr uint8_t kLitBlue = 40;
constexpr uint8_t kLitGreen = 160;
constexpr uint8_t kLitRed = 252;

void show(StringId id) {
    ui().showMessage(text(id), MessageIcon::Warning);
}

// Expands the pairs of in into out, never writing past out's end nor reading past in's.
// True when the end-of-bitmap pair was reached.
bool expandRuns(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    size_t read = 0;
    size_t written = 0;
    // Each step reads one (count, value) pair; when fewer than two bytes remain the loop ends and
    // false is returned.
    while (read + 1 < inSize) {
        const uint8_t count = in[read];
        const uint8_t value = in[read + 1];
        read += 2;
        if (count > 0) {
            // Clipping to the room left keeps written at most outSize, so outSize - written never
            // wraps.
            const size_t n = std::min<size_t>(count, outSize - written);
            // Most runs of a screen are short: a plain loop beats a call to memset there.
            if (n <= 16) {
                for (size_t i = 0; i < n; ++i) {
                    out[written + i] = value;
                }
            } else {
                std::memset(out + written, value, n);
            }
            written += n;
        } else if (value == 1) {
            return true;
        } else if (value >= 3) {
            // read is at most inSize here, because the loop saw two bytes left, so inSize - read
            // cannot wrap; a run cut short by the end of the data copies only what is there.
            const size_t available = std::min<size_t>(value, inSize - read);
            const size_t n = std::min(available, outSize - written);
            std::memcpy(out + written, in + read, n);
            written += n;
            // read may pass inSize here; the loop test then ends the expansion.
            read += value + (value % 2);
        }
        // (0, 0) ends a line and (0, 2) is empty: rows follow one another without padding.
    }
    return false;
}

// The received header still measures the compressed data; the expanded picture goes on to
// the clipboard and into files, where readers trust these fields.
void describeExpandedBytes(std::vector<uint8_t>& image, size_t pixelStart, size_t pixels) {
    // The array is now exactly pixelStart + pixels bytes long, so the file size and image size
    // match it, and compression becomes 0.
    BmpLayout::write32(image, BmpLayout::kFileSize, static_cast<uint32_t>(image.size()));
    BmpLayout::write32(image, BmpLayout::kPixelOffset, static_cast<uint32_t>(pixelStart));
    BmpLayout::write32(image, BmpLayout::kCompression, 0);
    BmpLayout::write32(image, BmpLayout::kImageSize, static_cast<uint32_t>(pixels));
}

bool describesCompressiblePicture(const std::vector<uint8_t>& image) {
    // Width and height are tested positive before they are widened, so a negative value never
    // turns into a huge unsigned one; the pixel cap bounds the allocation in DecodeCompressedBMP.
    const int32_t width = BmpLayout::width(image);
    const int32_t height = BmpLayout::height(image);
    return BmpLayout::bits(image) == kCompressedBits && width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxDecodedPixels;
}

void setColour(std::vector<uint8_t>& image, size_t entry, uint8_t red, uint8_t green,
               uint8_t blue) {
    // Table entry n sits at 54 + 4n and holds blue, green, red and a reserved byte, in that order;
    // an entry past the array's end is skipped.
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    if (at + 4 <= image.size()) {
        image[at] = blue;
        image[at + 1] = green;
        image[at + 2] = red;
        image[at + 3] = 0;
    }
}

void recolourEntry(std::vector<uint8_t>& image, size_t entry, bool blackAndWhite) {
    const size_t at = BmpLayout::kHeadersSize + 4 * entry;
    if (at + 4 > image.size()) {
        return;
    }
    const uint8_t blue = image[at];
    const uint8_t green = image[at + 1];
    const uint8_t red = image[at + 2];
    const bool dark = red <= kBlackLimit && green <= kBlackLimit && blue <= kBlackLimit;
    const bool light = red >= kWhiteLimit && green >= kWhiteLimit && blue >= kWhiteLimit;
    // Black becomes white, and white (or, in black-and-white mode, any colour not black) becomes
    // black; other colours keep their values with the reserved byte zeroed. Example: (5, 8, 2)
    // turns white, (250, 250, 250) turns black, and (200, 30, 30) stays unless blackAndWhite is
    // on.
    if (dark) {
        setColour(image, entry, 255, 255, 255);
    } else if (blackAndWhite || light) {
        setColour(image, entry, 0, 0, 0);
    } else {
        setColour(image, entry, red, green, blue);
    }
}

// Complements blue, green and red of entries 0 and 1 and leaves the reserved byte, so 00 00 00
// becomes FF FF FF; each byte is bounds-tested on its own.
void invertTwoColourPalette(std::vector<uint8_t>& image) {
    for (size_t entry = 0; entry < 2; ++entry) {
        const size_t at = BmpLayout::kHeadersSize + 4 * entry;
        for (size_t i = 0; i < 3 && at + i < image.size(); ++i) {
            image[at + i] = static_cast<uint8_t>(~image[at + i]);
        }
    }
}

std::vector<uint8_t> monochromeHeaders() {
    // 832 x 696 = 579,072 one-byte pixels after a 256-entry table; an 832-byte row is already a
    // multiple of 4, so the rows need no padding.
    const size_t pixels =
        static_cast<size_t>(ScreenImages::kMonochromeWidth) * ScreenImages::kMonochromeHeight;
    const size_t start = BmpLayout::pixelStart(8);
    // Zero-filled, so the fields not written below, compression among them, stay 0.
    std::vector<uint8_t> image(start + pixels, 0);
    image[0] = 'B';
    image[1] = 'M';
    BmpLayout::write32(image, BmpLayout::kFileSize, static_cast<uint32_t>(image.size()));
    BmpLayout::write32(image, BmpLayout::kPixelOffset, static_cast<uint32_t>(start));
    BmpLayout::write32(image, BmpLayout::kInfoSize, 40);
    BmpLayout::write32(image, BmpLayout::kWidth, ScreenImages::kMonochromeWidth);
    BmpLayout::write32(image, BmpLayout::kHeight, ScreenImages::kMonochromeHeight);
    BmpLayout::write16(image, BmpLayout::kPlanes, 1);
    BmpLayout::write16(image, BmpLayout::kBits, 8);
    BmpLayout::write32(image, BmpLayout::kColoursUsed, 256);
    // Only entries 0 and 240 are used; the others hold a grey scale.
    for (size_t entry = 0; entry < 256; ++entry) {
        const auto grey = static_cast<uint8_t>(entry);
        setColour(image, entry, grey, grey, grey);
    }
    setColour(image, ScreenImages::kMonochromeLitIndex, kLitRed, kLitGreen, kLitBlue);
    return image;
}

}  // namespace

void ScreenImages::loadSettings(const Profile& profile) {
    m_blackAndWhite = profile.getInt(kSection, "BlackAndWhite", 0) != 0;
    m_invertImage = profile.getInt(kSection, "InvertImage", 0) != 0;
}

void ScreenImages::ToggleWhiteBackground(Profile& profile) {
    // With black-and-white on, the result is a white background with colours; otherwise the white
    // background is toggled. Black-and-white always ends up off.
    m_invertImage = !m_invertImage || m_blackAndWhite;
    m_blackAndWhite = false;
    profile.setInt(kSection, "InvertImage", m_invertImage ? 1 : 0);
    profile.setInt(kSection, "BlackAndWhite", 0);
    BuildDisplayImage();
}

void ScreenImages::ToggleBlackAndWhite(Profile& profile) {
    const bool wasOn = m_blackAndWhite;
    // Both follow the new state because m_blackAndWhite only has an effect inside
    // FancyInvertPalette, which BuildDisplayImage calls for a colour image only when m_invertImage
    // is on.
    m_blackAndWhite = !wasOn;
    m_invertImage = !wasOn;
    profile.setInt(kSection, "InvertImage", 0);
    profile.setInt(kSection, "BlackAndWhite", wasOn ? 0 : 1);
    BuildDisplayImage();
}

int ScreenImages::DecodeCompressedBMP() {
    if (m_captured.size() < kSmallestCompressedImage) {
        return 0;
    }
    // Compression 1 is the bitmap format's 8-bit run-length encoding; any other value is left as
    // received and counts as done.
    if (BmpLayout::compression(m_captured) != 1) {
        return 1;
    }
    if (!describesCompressiblePicture(m_captured)) {
        // The image is emptied rather than kept, so BuildDisplayImage leaves the last displayed
        // picture alone.
        m_captured.clear();
        show(StringId::UnsupportedCompressedBmp);
        return 1;
    }
    const size_t start = BmpLayout::pixelStart(kCompressedBits);
    const size_t pixels = static_cast<size_t>(BmpLayout::width(m_captured)) *
                          static_cast<size_t>(BmpLayout::height(m_captured));
    // Decoding happens over a copy of what was received, as the instrument's own decoder
    // does in place: pixels the runs never reach keep the received bytes.
    m_expanded.assign(m_captured.begin(), m_captured.end());
    // Truncates or zero-pads to exactly the headers, the 256-entry table and width x height
    // one-byte pixels.
    m_expanded.resize(start + pixels, 0);
    // When the pixel data would start at or past the end of the received bytes, nothing is decoded
    // and the result counts as incomplete.
    const bool complete = start < m_captured.size() &&
                          expandRuns(m_captured.data() + start, m_captured.size() - start,
                                     m_expanded.data() + start, pixels);
    if (!complete) {
        show(StringId::CorruptedCompressedBmp);
    }
    // The header is rewritten even when decoding stopped early, because the array holds the full
    // picture size either way.
    describeExpandedBytes(m_expanded, start, pixels);
    // After the swap, m_expanded holds the received compressed bytes, and the next decode reuses
    // its capacity.
    m_captured.swap(m_expanded);
    return 1;
}

void ScreenImages::BuildDisplayImage() {
    if (m_captured.empty()) {
        return;
    }
    const bool oneBit = BmpLayout::bits(m_captured) == 1;
    // Recolouring applies when exactly one of the two is true: a colour image with invert on, or a
    // two-colour image with invert off, whose two entries are then complemented. A two-colour
    // image with invert on is copied unchanged.
    if (oneBit != m_invertImage) {
        FancyInvertPalette(m_captured, m_displayed);
    } else {
        m_displayed = m_captured;
    }
}

void ScreenImages::FancyInvertPalette(const std::vector<uint8_t>& source,
                                      std::vector<uint8_t>& destination) const {
    if (source.empty()) {
        return;
    }
    // Copied first, so on the too-many-colours path the destination still ends up a plain copy of
    // the source.
    destination = source;
    const int bits = BmpLayout::bits(source);
    if (bits > BmpLayout::kMaxTableBits) {
        show(StringId::TooManyColors);
        return;
    }
    // bits is at most 8 here, so this gives at most 256 entries; 4 bits gives 16.
    const size_t colours = size_t{1} << bits;
    if (colours == 2) {
        invertTwoColourPalette(destination);
        return;
    }
    for (size_t entry = 0; entry < colours; ++entry) {
        recolourEntry(destination, entry, m_blackAndWhite);
    }
    // Entry 0 is forced to white after the loop, whatever the recolouring made of it.
    setColour(destination, 0, 255, 255, 255);
}

void ScreenImages::ExpandMonochromeImage() {
    const int bits = BmpLayout::bits(m_displayed);
    // Images deeper than one bit, and images too short to hold the headers, are left as they are.
    if (m_displayed.size() < BmpLayout::kHeadersSize || bits > 1) {
        return;
    }
    std::vector<uint8_t> expanded = monochromeHeaders();
    const size_t target = BmpLayout::pixelStart(8);
    const size_t source = BmpLayout::pixelStart(bits);
    const size_t available = m_displayed.size() > source ? m_displayed.size() - source : 0;
    // At most 579,072 / 8 = 72,384 packed bytes are used, one output pixel per bit; output the
    // source does not reach stays at index 0.
    const size_t bytes = std::min(available, (expanded.size() - target) / 8);
    for (size_t i = 0; i < bytes; ++i) {
        const uint8_t packed = m_displayed[source + i];
        for (size_t bit = 0; bit < 8; ++bit) {
            // The most significant bit is the leftmost pixel. Each bit alone picks index 240 or 0,
            // and the source's two-entry table is not read.
            const bool lit = (packed & (0x80 >> bit)) != 0;
            expanded[target + 8 * i + bit] = lit ? kMonochromeLitIndex : 0;
        }
    }
    m_displayed.swap(expanded);
}

std::optional<std::vector<uint8_t>> ScreenImages::CutStrip() const {
    const int32_t width = BmpLayout::width(m_displayed);
    const int32_t height = BmpLayout::height(m_displayed);
    const size_t start = BmpLayout::pixelStart(8);
    // The strip bounds must lie inside the image, which takes a width of at least 640 and a height
    // of at least 177.
    const bool inside = kStripFirstRow < kStripLastRow && kStripFirstColumn < kStripLastColumn &&
                        kStripFirstColumn < width && kStripLastColumn < width &&
                        kStripFirstRow < height && kStripLastRow < height;
    // Rows are cut as 8-bit rows without padding; the array must really hold them.
    const bool held = inside && BmpLayout::bits(m_displayed) == 8 &&
                      start + static_cast<size_t>(kStripLastRow + 1) * static_cast<size_t>(width) <=
                          m_displayed.size();
    if (!held) {
        show(StringId::CannotCropInvalidArea);
        return std::nullopt;
    }
    const size_t columns = kStripLastColumn - kStripFirstColumn + 1;
    const size_t rows = kStripLastRow - kStripFirstRow + 1;
    // The strip keeps the source's headers and whole colour table, then gets its rows appended one
    // after another.
    std::vector<uint8_t> strip(m_displayed.begin(),
                               m_displayed.begin() + static_cast<std::ptrdiff_t>(start));
    strip.reserve(start + columns * rows);
    for (size_t row = 0; row < rows; ++row) {
        const size_t from =
            start + (kStripFirstRow + row) * static_cast<size_t>(width) + kStripFirstColumn;
        strip.insert(strip.end(), m_displayed.begin() + static_cast<std::ptrdiff_t>(from),
                     m_displayed.begin() + static_cast<std::ptrdiff_t>(from + columns));
    }
    // The header fields are rewritten for 640 x 91 pixels and the new file size; bits per pixel
    // and the colour table stay those of the source.
    BmpLayout::write32(strip, BmpLayout::kFileSize, static_cast<uint32_t>(strip.size()));
    BmpLayout::write32(strip, BmpLayout::kPixelOffset, static_cast<uint32_t>(start));
    BmpLayout::write32(strip, BmpLayout::kWidth, static_cast<uint32_t>(columns));
    BmpLayout::write32(strip, BmpLayout::kHeight, static_cast<uint32_t>(rows));
    BmpLayout::write32(strip, BmpLayout::kImageSize, static_cast<uint32_t>(columns * rows));
    return strip;
}

}  // namespace corvix
