// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "TestBitmaps.h"
#include "display/BmpLayout.h"
#include "display/ScreenPictureFile.h"
#include "shell/Strings.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

using test::TestBitmaps;

// A picture as a grid of colour-table indices, rows top first, with its colour table.
struct Picture {
    // indices holds width * height entries, row-major with the top row first, and colours holds 1
    // << bits entries.
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;
    std::vector<uint32_t> colours;  // 0x00RRGGBB
    std::vector<int> indices;
};

// Every index the depth allows, in a pattern that differs from row to row, and colours whose
// red, green and blue all differ, so that a swapped channel or a flipped row shows.
Picture patterned(int32_t width, int32_t height, int bits) {
    Picture picture{width, height, bits, {}, {}};
    // For example, entry 0 gives red 1, green 255 and blue 50, which is 0x01FF32, and entry 1
    // gives 8, 254 and 63.
    for (uint32_t entry = 0; entry < (1u << bits); ++entry) {
        picture.colours.push_back(((entry * 7 + 1) & 0xFF) << 16 | (255 - entry) << 8 |
                                  ((entry * 13 + 50) & 0xFF));
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // For example, x = 1 and y = 1 give 7 + 3 + 1 = 11, which stays index 11 at 8 bits and
            // becomes 1 at 1 bit.
            picture.indices.push_back((x * 7 + y * 3 + x * y) % (1 << bits));
        }
    }
    return picture;
}

// The instrument's bitmap file image of the picture: bottom row first, rows padded to four
// bytes, the padding all ones so that a reader taking it for pixels would show it.
std::vector<uint8_t> bitmapOf(const Picture& picture) {
    // Bits per row are rounded up to whole 32-bit words: 13 pixels at 8 bits make 104 bits, which
    // is 4 words or 16 bytes, and 21 pixels at 1 bit fit in one 4-byte word.
    const size_t stride = (static_cast<size_t>(picture.width) * picture.bits + 31) / 32 * 4;
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(picture.height), 0xFF);
    for (int32_t y = 0; y < picture.height; ++y) {
        // Top row y = 0 is written into the last stride-sized block.
        uint8_t* row = pixels.data() + static_cast<size_t>(picture.height - 1 - y) * stride;
        for (int32_t x = 0; x < picture.width; ++x) {
            const int index = picture.indices[static_cast<size_t>(y * picture.width + x)];
            if (picture.bits == 8) {
                row[x] = static_cast<uint8_t>(index);
            } else if (index == 0) {
                // The row starts as all ones, so only index-0 pixels need work; the leftmost pixel
                // of a byte is its highest bit, 0x80 >> (x % 8).
                row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    std::vector<uint8_t> image =
        TestBitmaps::make(picture.width, picture.height, picture.bits, 0, pixels);
    for (size_t entry = 0; entry < picture.colours.size(); ++entry) {
        // Colour-table entry n is written at kHeadersSize + 4n, straight after the headers.
        BmpLayout::write32(image, BmpLayout::kHeadersSize + 4 * entry, picture.colours[entry]);
    }
    return image;
}

// PNG stores its integers big-endian, and at() throws std::out_of_range instead of reading past
// the end.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
           bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// Reads a palette PNG with zlib alone: every chunk's CRC checked, the rows inflated and
// unpacked. Fails the test on anything this writer should never produce.
Picture readPng(const std::vector<uint8_t>& png) {
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    Picture picture;
    std::vector<uint8_t> compressed;
    std::string order;
    // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so each takes at least
    // 12 bytes, and the CRC covers the type plus the data, which is why length + 4 bytes starting
    // at at + 4 are hashed.
    for (size_t at = signature.size(); at + 12 <= png.size();) {
        const size_t length = bigEndian(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const uint8_t* data = png.data() + at + 8;
        EXPECT_EQ(bigEndian(png, at + 8 + length),
                  crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4)))
            << type;
        order += type + " ";
        if (type == "IHDR") {
            picture.width = static_cast<int32_t>(bigEndian(png, at + 8));
            picture.height = static_cast<int32_t>(bigEndian(png, at + 12));
            // IHDR data holds the width and height in four bytes each, then bit depth at byte 8,
            // then colour type, compression, filter and interlace in bytes 9 to 12.
            picture.bits = data[8];
            EXPECT_EQ(std::vector<uint8_t>(data + 9, data + 13), (std::vector<uint8_t>{3, 0, 0, 0}))
                << "palette colour type, deflate, adaptive filtering, not interlaced";
        } else if (type == "PLTE") {
            // PLTE holds three bytes per entry, red then green then blue.
            for (size_t i = 0; i + 2 < length; i += 3) {
                picture.colours.push_back(static_cast<uint32_t>(data[i]) << 16 | data[i + 1] << 8 |
                                          data[i + 2]);
            }
        } else if (type == "IDAT") {
            // IDAT data is concatenated before inflating, because one zlib stream may be split
            // across several chunks.
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Comparing the whole sequence catches extra, missing or reordered chunks.
    EXPECT_EQ(order, "IHDR PLTE IDAT IEND ");
    const size_t rowBytes = (static_cast<size_t>(picture.width) * picture.bits + 7) / 8;
    // PNG rows are packed to whole bytes, not to 32-bit words, and each is preceded by a filter
    // byte: 21 pixels at 1 bit give 3 bytes, so 4 per row.
    std::vector<uint8_t> rows((rowBytes + 1) * static_cast<size_t>(picture.height));
    uLongf size = rows.size();
    EXPECT_EQ(uncompress(rows.data(), &size, compressed.data(), compressed.size()), Z_OK);
    // Inflating to exactly this size shows that the stream is neither short nor padded.
    EXPECT_EQ(size, rows.size());
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * (rowBytes + 1);
        EXPECT_EQ(row[0], 0) << "filter type of row " << y;
        for (int32_t x = 0; x < picture.width; ++x) {
            // At 1 bit, pixel x sits in bit 7 - x % 8 of byte x / 8.
            picture.indices.push_back(picture.bits == 8 ? row[1 + x]
                                                        : row[1 + x / 8] >> (7 - x % 8) & 1);
        }
    }
    return picture;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SizeCase {
    int32_t width;
    int32_t height;
    int bits;
};

// Widths that fill no whole 32-bit word (8-bit) or byte (1-bit), and the instruments' screens.
const SizeCase kSizes[] = {{13, 5, 8}, {21, 3, 1}, {1, 1, 1}, {640, 480, 8}, {832, 696, 1}};

TEST(ScreenPictureFile, PngHoldsTheBitmapsPixelsAndColoursAtItsDepth) {
    test::TempFolder folder;
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + "x" +
                     std::to_string(size.bits));
        const Picture picture = patterned(size.width, size.height, size.bits);
        const std::string path = folder.file("screen.png");
        std::string error;
        // save picks the format from the extension, here PNG.
        ASSERT_TRUE(ScreenPictureFile::save(bitmapOf(picture), path, error)) << error;
        const std::vector<uint8_t> png = readFile(path);
        const Picture read = readPng(png);
        EXPECT_EQ(std::make_tuple(read.width, read.height, read.bits),
                  std::make_tuple(size.width, size.height, size.bits));
        EXPECT_EQ(read.colours, picture.colours);
        EXPECT_TRUE(read.indices == picture.indices);
        // Standard output gets the same bytes.
        EXPECT_EQ(ScreenPictureFile::png(bitmapOf(picture), error), png);
    }
}

TEST(ScreenPictureFile, TheExtensionChoosesTheFormat) {
    test::TempFolder folder;
    const std::vector<uint8_t> bitmap = bitmapOf(patterned(13, 5, 8));
    std::string error;
    const std::vector<uint8_t> png = ScreenPictureFile::png(bitmap, error);
    const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {
        {"screen.bmp", &bitmap}, {"SCREEN.BMP", &bitmap}, {"screen.Png", &png}, {"screen", &png}};
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ScreenPictureFile::save(bitmap, folder.file(name), error)) << error;
        EXPECT_TRUE(readFile(folder.file(name)) == *expected);
    }
}

// Lowers the largest file this process may write for the life of the object; a write beyond
// it fails with EFBIG instead of stopping the process.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first and its previous handler kept; only the soft limit is lowered,
    // while the hard limit stays as it was.
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit is put back before the handler, the reverse of the constructor's order.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    void (*m_signal)(int);
    rlimit m_previous{};
};

struct FailedWriteCase {
    enum class Before { Nothing, File, Folder };
    const char* name;
    const char* file;
    Before before;
    rlim_t sizeLimit;
    std::string reason;
};

TEST(ScreenPictureFile, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    using Before = FailedWriteCase::Before;
    const std::vector<uint8_t> bitmap = bitmapOf(patterned(640, 480, 8));
    const std::string previous = "the picture saved before";
    // Each case names the file to write, what stands at that path first, the file-size limit and
    // the system reason expected in the message; the 640x480 8-bit bitmap far exceeds the
    // 1000-byte limit.
    const FailedWriteCase cases[] = {
        {"folder missing", "missing/screen.png", Before::Nothing, RLIM_INFINITY,
         std::strerror(ENOENT)},
        {"file system full half way", "screen.bmp", Before::File, 1000, std::strerror(EFBIG)},
        {"name of a folder", "folder.png", Before::Folder, RLIM_INFINITY, std::strerror(EISDIR)},
        {"format not written", "screen.jpg", Before::File, RLIM_INFINITY,
         text(StringId::ScreenPictureFormats)},
    };
    for (const FailedWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string path = folder.file(c.file);
        if (c.before == Before::File) {
            folder.write(c.file, previous);
        } else if (c.before == Before::Folder) {
            std::filesystem::create_directory(path);
        }
        std::string error;
        bool saved = false;
        {
            // The limit lasts only for the save, so the reads and checks that follow are not
            // constrained.
            FileSizeLimit limit(c.sizeLimit);
            saved = ScreenPictureFile::save(bitmap, path, error);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, formatText(text(StringId::DisplayFileWriteFailed), path.c_str(),
                                    c.reason.c_str()));
        // In every case no file named path + ".part" is left.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        switch (c.before) {
            case Before::Nothing:
                EXPECT_FALSE(std::filesystem::exists(path));
                break;
            case Before::File:
                EXPECT_EQ(folder.read(c.file), previous);
                break;
            case Before::Folder:
                // The folder that held the name stays empty.
                EXPECT_TRUE(std::filesystem::is_empty(path));
                break;
        }
    }
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bitmap;
    const char* reason;  // words the reason holds
};

std::vector<uint8_t> cutShort(std::vector<uint8_t> bitmap) {
    bitmap.pop_back();
    return bitmap;
}

TEST(ScreenPictureFile, ABitmapThatHoldsNoPictureIsRefusedWithTheReason) {
    // 64 bytes, enough for a 16x4 picture at 8 bits with a 16-byte stride.
    const std::vector<uint8_t> pixels(16 * 4, 0);
    const DamagedCase cases[] = {
        {"nothing", {}, "not an uncompressed"},
        {"4 bits", TestBitmaps::make(8, 4, 4, 0, pixels), "not an uncompressed"},
        {"compressed", TestBitmaps::make(16, 4, 8, 1, pixels), "not an uncompressed"},
        {"no width", TestBitmaps::make(0, 4, 8, 0, pixels), "0 x 4 pixels"},
        {"rows top first", TestBitmaps::make(16, -4, 8, 0, pixels), "16 x -4 pixels"},
        {"absurd height", TestBitmaps::make(16, 100000, 8, 0, pixels), "16 x 100000 pixels"},
        {"a byte short", cutShort(TestBitmaps::make(16, 4, 8, 0, pixels)), "1141 of its 1142"},
    };
    test::TempFolder folder;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"screen.png", "screen.bmp"}) {
            std::string error;
            EXPECT_FALSE(ScreenPictureFile::save(c.bitmap, folder.file(name), error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            // Neither extension leaves a file, and png() returns empty with the same reason.
            EXPECT_FALSE(std::filesystem::exists(folder.file(name)));
        }
        std::string error;
        EXPECT_TRUE(ScreenPictureFile::png(c.bitmap, error).empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ScreenPictureFile, NamesItWritesAndNamesItMakes) {
    const std::pair<const char*, bool> names[] = {
        {"a.png", true},   {"a.BMP", true},  {"a", true},          {"-", true},
        {"dir.d/a", true}, {"a.jpg", false}, {"a.png.jpg", false}, {"a.bmp.", true},
    };
    for (const auto& [name, written] : names) {
        EXPECT_EQ(ScreenPictureFile::writesFormatOf(name), written) << name;
    }
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    // With tm_isdst at -1, mktime decides daylight saving itself, so the fields come back
    // unchanged as local time.
    when.tm_isdst = -1;
    // The port after the colon is dropped from the host, and the date and time follow as digits.
    EXPECT_EQ(ScreenPictureFile::defaultName("10.0.0.7:1861", std::mktime(&when)),
              "screenshot_10.0.0.7_20260307_090503.png");
    // A name with no colon passes through unchanged, while the GPIB resource is cut as asserted.
    EXPECT_EQ(ScreenPictureFile::hostOf("COM1"), "COM1");
    EXPECT_EQ(ScreenPictureFile::hostOf("GPIB0::5"), "GPIB0-");
}

}  // namespace
}  // namespace corvix
