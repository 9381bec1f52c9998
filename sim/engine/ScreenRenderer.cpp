// SPDX-License-Identifier: MIT
#include "engine/ScreenRenderer.h"

#include "engine/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace corvix::sim {

namespace {

// Screen size and kind by preset; any preset not listed has the colour screen.
struct ScreenGeometry {
    std::string_view preset;
    int width;
    int height;
    // Only copied into ScreenImage::monochrome; the drawing is the same for either kind.
    bool monochrome;
};

// Only "57xx" and "nova" have their own size; "classic", "other" and the rest fall to
// kDefaultGeometry, 640 by 480.
constexpr ScreenGeometry kGeometries[] = {
    {"57xx", 832, 696, true},
    {"nova", 800, 600, false},
};
constexpr ScreenGeometry kDefaultGeometry = {"", 640, 480, false};

// Palette indices. kFirstTrace to kFirstTrace + 3 (3 to 6) are the four channel colours, which is
// why kKeyBox starts at 7. Both palette arrays below keep this order, ten entries each.
enum Colour : std::uint8_t {
    kBackground = 0,
    kText = 1,
    kGrid = 2,
    kFirstTrace = 3,  // one colour per channel, four of them
    kKeyBox = 7,
    kKeySelected = 8,
    kMarker = 9,
};
constexpr int kTraceColours = 4;
constexpr std::uint32_t kScreenColours[] = {0x000000, 0xE0E0E0, 0x505050, 0xF0F000, 0xF000F0,
                                            0x00E0F0, 0x00F000, 0x202080, 0xF08000, 0xFF4040};
// Uses the same ten indices as kScreenColours. Indices 10 to 255 of ScreenImage::colours keep
// their zero value with either palette.
constexpr std::uint32_t kPrintColours[] = {0xFFFFFF, 0x000000, 0xA0A0A0, 0x808000, 0x800080,
                                           0x006080, 0x008000, 0xC0C0F0, 0xF0A040, 0xC00000};

// The soft-key column: keys are spaced 1 / kKeyPitch of the height apart from kKeyTop down.
constexpr double kKeyColumnLeft = 0.82;
constexpr double kKeyColumnRight = 0.99;
// Key k spans (kKeyTop + (k + 0.1) / kKeyPitch) to (kKeyTop + (k + 0.9) / kKeyPitch) of the
// height. At 480 rows key 0 covers rows 32 to 76, and key 1 starts at row 88.
constexpr double kKeyTop = 0.05521;
constexpr double kKeyPitch = 8.56898;
constexpr int kSoftKeys = 7;
// The title strip takes the top 5 % of the height (24 rows of 480). The graticule fills the left
// 80 % of the width below it, and the soft-key column starts at 82 %.
constexpr double kTitleHeight = 0.05;
constexpr double kGridRight = 0.80;
constexpr int kGridColumns = 10;
constexpr int kGridRows = 8;

// Three pages of seven labels, one per soft key. menuPage picks the row, so its modulus follows
// the number of pages here.
constexpr std::array<std::array<std::string_view, kSoftKeys>, 3> kMenus = {{
    {"CHANNEL", "TIMEBASE", "TRIGGER", "MATH", "CURSORS", "MEASURE", "UTILITY"},
    {"COUPLING DC", "BW LIMIT", "INVERT OFF", "PROBE 1X", "OFFSET", "DESKEW", "RETURN"},
    {"SLOPE POS", "LEVEL", "HOLDOFF", "SOURCE C1", "EDGE", "WIDTH", "RETURN"},
}};

// A 3 x 5 pixel font: five rows of three bits, top row first.
struct Glyph {
    char character;
    // Fifteen characters, '1' for a lit pixel; drawText reads index i as column i % 3 of row i /
    // 3.
    std::string_view rows;
};

// A character absent here, such as a space or a comma, draws nothing but still takes its advance,
// so it shows as a gap.
constexpr Glyph kFont[] = {
    {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"},
    {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"},
    {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
    {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "010101101101010"},
    {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"},
    {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
    {'Y', "101101010010010"}, {'Z', "111001010100111"}, {'0', "111101101101111"},
    {'1', "010110010010111"}, {'2', "110001010100111"}, {'3', "110001010001110"},
    {'4', "101101111001001"}, {'5', "111100110001110"}, {'6', "011100111101111"},
    {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
    {'-', "000000111000000"}, {':', "000010000010000"}, {'.', "000000000000010"},
    {'/', "001001010100100"},
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;

const ScreenGeometry& geometryOf(const Preset& preset) {
    for (const ScreenGeometry& entry : kGeometries) {
        if (entry.preset == preset.name) {
            return entry;
        }
    }
    return kDefaultGeometry;
}

// Text goes through Text::upper first, as the font holds only capitals. Each lit bit becomes a
// scale-by-scale block, and every character advances four blocks: three columns plus one blank. At
// scale 2, "AB" is therefore 16 pixels wide.
void drawText(ScreenImage& image, int left, int top, int scale, std::string_view text,
              std::uint8_t colour) {
    int x = left;
    for (char c : Text::upper(text)) {
        for (const Glyph& glyph : kFont) {
            if (glyph.character != c) {
                continue;
            }
            for (int i = 0; i < kGlyphWidth * kGlyphHeight; ++i) {
                if (glyph.rows[static_cast<std::size_t>(i)] == '1') {
                    const int gx = x + (i % kGlyphWidth) * scale;
                    const int gy = top + (i / kGlyphWidth) * scale;
                    image.fill(gx, gy, gx + scale, gy + scale, colour);
                }
            }
        }
        x += (kGlyphWidth + 1) * scale;
    }
}

int textWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale;
}

// One scale step per 240 rows, never below 1: 480, 600 and 696 rows all give 2, while 200 rows
// give 1.
int fontScale(const ScreenImage& image) {
    return std::max(1, image.height / 240);
}

// Line i of n sits at left + (right - 1 - left) * i / n, so the last one lands on the final column
// or row inside the area. With left 0 and right 512 the columns are 0, 51, 102 … 511. The outer
// frame is solid; inner lines set every second pixel.
void drawGrid(ScreenImage& image, int left, int top, int right, int bottom) {
    for (int i = 0; i <= kGridColumns; ++i) {
        const int x = left + (right - 1 - left) * i / kGridColumns;
        for (int y = top; y < bottom; y += (i == 0 || i == kGridColumns) ? 1 : 2) {
            image.set(x, y, kGrid);
        }
    }
    for (int i = 0; i <= kGridRows; ++i) {
        const int y = top + (bottom - 1 - top) * i / kGridRows;
        for (int x = left; x < right; x += (i == 0 || i == kGridRows) ? 1 : 2) {
            image.set(x, y, kGrid);
        }
    }
}

void drawTraces(ScreenImage& image, const Instrument& instrument, int left, int top, int right,
                int bottom) {
    const int width = right - left;
    const double division = static_cast<double>(bottom - top) / kGridRows;
    // The panel settings scale the picture: the timebase its sweep, each channel's volts per
    // division and offset its trace.
    const PanelSettings& settings = instrument.settings;
    // One sample per pixel column across the ten divisions: 1 ms per division on a 512-wide grid
    // gives about 19.5 us between samples.
    const double interval = settings.timePerDivision * kGridColumns / width;
    for (std::size_t c = 0; c < instrument.channels.size(); ++c) {
        // A channel without a settings entry is still drawn, at 1 V per division and no offset;
        // only an entry with displayed false hides it.
        const ChannelSettings* channel =
            c < settings.channels.size() ? &settings.channels[c] : nullptr;
        if (channel && !channel->displayed) {
            continue;
        }
        const double voltsPerDivision = channel ? channel->voltsPerDivision : 1.0;
        const double offset = channel ? channel->offset : 0.0;
        const std::vector<double> volts =
            instrument.channels[c].sample(0, static_cast<std::size_t>(width), interval);
        // Each channel sits on its own level so that the traces do not cover one another.
        const double centre = top + division * (1.5 + 1.7 * static_cast<double>(c % 4));
        const auto colour = static_cast<std::uint8_t>(kFirstTrace + c % kTraceColours);
        int previous = -1;
        for (int x = 0; x < width; ++x) {
            // Volts plus offset are converted to divisions, then pixels, and subtracted from the
            // centre because rows grow downwards. On a 480-row screen the grid below row 24 has 57
            // pixels per division and channel 1 centres at 109.5, so 1 V at 1 V/div lands at 52.5.
            const double level = centre - (volts[static_cast<std::size_t>(x)] + offset) /
                                              voltsPerDivision * division;
            // Clamping pins an off-scale trace to the grid's top or bottom row instead of letting
            // it leave the area.
            const int y = std::clamp(static_cast<int>(std::lround(level)), top, bottom - 1);
            // Filling from the previous column's row to this one joins steep steps into an
            // unbroken line; the first column has no predecessor and sets one pixel.
            const int from = previous < 0 ? y : std::min(previous, y);
            const int to = previous < 0 ? y : std::max(previous, y);
            image.fill(left + x, from, left + x + 1, to + 1, colour);
            previous = y;
        }
    }
}

void drawSoftKeys(ScreenImage& image, const Instrument& instrument) {
    const int left = static_cast<int>(kKeyColumnLeft * image.width);
    const int right = static_cast<int>(kKeyColumnRight * image.width);
    const int scale = fontScale(image);
    // menuPage returns only 0 to 2, so the index stays inside kMenus.
    const auto& labels = kMenus[static_cast<std::size_t>(ScreenRenderer::menuPage(instrument))];
    // -1 when no soft key was pressed; it matches no k, so every box then gets kKeyBox.
    const int selected = ScreenRenderer::lastSoftKey(instrument);
    for (int k = 0; k < kSoftKeys; ++k) {
        const int top = static_cast<int>((kKeyTop + (k + 0.1) / kKeyPitch) * image.height);
        const int bottom = static_cast<int>((kKeyTop + (k + 0.9) / kKeyPitch) * image.height);
        image.fill(left, top, right, bottom, k == selected ? kKeySelected : kKeyBox);
        std::string_view label = labels[static_cast<std::size_t>(k)];
        // A label too wide for its box loses its end rather than running off the screen.
        while (!label.empty() && textWidth(label, scale) > right - left - 2 * scale) {
            label.remove_suffix(1);
        }
        const int x = left + (right - left - textWidth(label, scale)) / 2;
        const int y = (top + bottom - kGlyphHeight * scale) / 2;
        drawText(image, x, y, scale, label, kText);
    }
}

// The newer generation is worked with the pointer: the last click leaves a cross.
void drawPointerMarker(ScreenImage& image, const Instrument& instrument) {
    if (instrument.pointerEvents.empty()) {
        return;
    }
    // Only an event with exactly three fields counts, its second and third fields read as
    // fractions of the width and height. For example, 0.5,0.5 on 800 by 600 puts the cross at
    // (399, 299).
    const auto fields = Text::fields(instrument.pointerEvents.back());
    const auto fx = Text::number(fields.size() == 3 ? fields[1] : "");
    const auto fy = Text::number(fields.size() == 3 ? fields[2] : "");
    if (!fx || !fy) {
        return;
    }
    const int x = static_cast<int>(*fx * (image.width - 1));
    const int y = static_cast<int>(*fy * (image.height - 1));
    // Each arm reaches four scale steps from the centre; pixels past the edges are dropped by
    // ScreenImage::set.
    const int arm = fontScale(image) * 4;
    image.fill(x - arm, y, x + arm + 1, y + 1, kMarker);
    image.fill(x, y - arm, x + 1, y + arm + 1, kMarker);
}

// A value with the prefix that keeps its number between 1 and 999: 0.0002 S is "200US".
std::string engineering(double value, std::string_view unit) {
    constexpr std::string_view kPrefixes[] = {"P", "N", "U", "M", "", "K", "M"};
    // Starts at pico and divides by 1000 while the rounded number would reach 1000. For 0.0002,
    // 2e8 becomes 2e5 and then 200, giving "U". Because the threshold is 999.5, 999.4 stays "999"
    // while 999.6 becomes "1K". Zero gives "0P", and values past mega stay mega with a larger
    // number.
    double scaled = value * 1e12;
    std::size_t prefix = 0;
    while (std::fabs(scaled) >= 999.5 && prefix + 1 < std::size(kPrefixes)) {
        scaled /= 1000;
        ++prefix;
    }
    // Mega is spelt "MEG" because "M" already stands for milli.
    const bool mega = prefix + 1 == std::size(kPrefixes);
    return std::to_string(std::lround(scaled)) + std::string(mega ? "MEG" : kPrefixes[prefix]) +
           std::string(unit);
}

// The line under the graticule's top edge that tells the settings the picture was drawn
// with: the timebase, the trigger and each shown channel's scale.
std::string settingsLine(const PanelSettings& settings) {
    std::string line = engineering(settings.timePerDivision, "S") + "/DIV TRIG " +
                       settings.triggerMode + " " + settings.triggerSource + " ";
    // Only displayed channels are listed, numbered from C1 in settings order.
    for (std::size_t c = 0; c < settings.channels.size(); ++c) {
        const ChannelSettings& channel = settings.channels[c];
        if (channel.displayed) {
            line += " C" + std::to_string(c + 1) + " " + engineering(channel.voltsPerDivision, "V");
        }
    }
    return line;
}

// "k,1" for a soft key k from 0 to 6; -1 for any other front-panel code.
int softKeyOf(const std::string& code) {
    // A code whose field count is not two takes 1 as its value. The code gives -1 when the first
    // field is not an integer from 0 to 6, or when the value is not 1.
    const auto fields = Text::fields(code);
    const auto key = Text::integer(fields.empty() ? "" : fields[0]);
    const auto value = Text::integer(fields.size() == 2 ? fields[1] : "1");
    if (!key || !value || *key < 0 || *key >= kSoftKeys || *value != 1) {
        return -1;
    }
    return static_cast<int>(*key);
}

std::string modelName(const Preset& preset) {
    const auto fields = Text::fields(preset.identity);
    // The identity's second field names the model, "KA354" for "classic"; with fewer than two
    // fields the preset's own name is used.
    return fields.size() > 1 ? fields[1] : std::string(preset.name);
}

}  // namespace

// Replays the whole press history on every call. Each accepted key k moves the page on by k + 1,
// modulo three: keys 0 then 4 go to page 1, then to (1 + 5) % 3 = 0.
int ScreenRenderer::menuPage(const Instrument& instrument) {
    int page = 0;
    for (const std::string& code : instrument.frontPanelCodes) {
        const int key = softKeyOf(code);
        if (key >= 0) {
            page = (page + key + 1) % static_cast<int>(kMenus.size());
        }
    }
    return page;
}

int ScreenRenderer::lastSoftKey(const Instrument& instrument) {
    int last = -1;
    for (const std::string& code : instrument.frontPanelCodes) {
        const int key = softKeyOf(code);
        last = key >= 0 ? key : last;
    }
    return last;
}

// Counts only codes that softKeyOf accepts; pointer events are counted separately, giving for
// instance "KA354 MENU 1 KEYS 0 CLICKS 0".
std::string ScreenRenderer::title(const Instrument& instrument) {
    std::size_t presses = 0;
    for (const std::string& code : instrument.frontPanelCodes) {
        presses += softKeyOf(code) >= 0 ? 1 : 0;
    }
    return modelName(instrument.preset()) + " MENU " + std::to_string(menuPage(instrument) + 1) +
           " KEYS " + std::to_string(presses) + " CLICKS " +
           std::to_string(instrument.pointerEvents.size());
}

ScreenImage ScreenRenderer::render(const Instrument& instrument) {
    const ScreenGeometry& geometry = geometryOf(instrument.preset());
    return render(instrument, geometry.width, geometry.height);
}

ScreenImage ScreenRenderer::render(const Instrument& instrument, int width, int height) {
    ScreenImage image(width, height);
    image.monochrome = geometryOf(instrument.preset()).monochrome;
    const HardCopyState& settings = instrument.hardCopy;
    // A white background selects the print palette on any preset, but usePrintPalette does so only
    // on a preset with kScripting.
    const bool printColours = settings.background == "WHITE" ||
                              (instrument.preset().has(kScripting) && settings.usePrintPalette);
    const auto& colours = printColours ? kPrintColours : kScreenColours;
    std::copy(std::begin(colours), std::end(colours), image.colours.begin());

    const int scale = fontScale(image);
    const int titleBottom = static_cast<int>(kTitleHeight * image.height);
    drawText(image, 2 * scale, (titleBottom - kGlyphHeight * scale) / 2, scale, title(instrument),
             kText);
    const int gridRight = static_cast<int>(kGridRight * image.width);
    // Drawing order sets what covers what: traces lie over the grid and the settings line over the
    // traces. Soft keys come next, and the pointer cross lies over everything.
    drawGrid(image, 0, titleBottom, gridRight, image.height);
    drawTraces(image, instrument, 0, titleBottom, gridRight, image.height);
    drawText(image, 2 * scale, image.height - (kGlyphHeight + 3) * scale, scale,
             settingsLine(instrument.settings), kText);
    drawSoftKeys(image, instrument);
    drawPointerMarker(image, instrument);
    return image;
}

}  // namespace corvix::sim
