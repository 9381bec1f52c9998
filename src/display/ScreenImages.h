// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvix {

class Profile;

// The pictures of the display document: the captured image (what the instrument sent, later
// its decoded form) and the displayed image derived from it, both complete bitmap file images,
// with the two recolouring settings. No operation writes or reads outside an image, whatever
// its header says.
class ScreenImages {
public:
    // Rows 86 to 176 and columns 0 to 639 of the displayed image, counted from the stored
    // (bottom) row: the trace area of the classic instruments' screen.
    static constexpr int kStripFirstRow = 86;
    static constexpr int kStripLastRow = 176;
    static constexpr int kStripFirstColumn = 0;
    static constexpr int kStripLastColumn = 639;
    // The monochrome screen that ExpandMonochromeImage produces.
    static constexpr int kMonochromeWidth = 832;
    static constexpr int kMonochromeHeight = 696;
    static constexpr uint8_t kMonochromeLitIndex = 240;

    std::vector<uint8_t>& captured() { return m_captured; }
    const std::vector<uint8_t>& captured() const { return m_captured; }
    std::vector<uint8_t>& displayed() { return m_displayed; }
    const std::vector<uint8_t>& displayed() const { return m_displayed; }

    bool invertImage() const { return m_invertImage; }
    bool blackAndWhite() const { return m_blackAndWhite; }
    void setInvertImage(bool on) { m_invertImage = on; }
    void setBlackAndWhite(bool on) { m_blackAndWhite = on; }

    // "InvertImage" and "BlackAndWhite" of the "Display" settings section (default off).
    void loadSettings(const Profile& profile);
    // White background with colours (command 32788) and without (32913): change the settings,
    // store them and rebuild the displayed image.
    void ToggleWhiteBackground(Profile& profile);
    void ToggleBlackAndWhite(Profile& profile);

    // Expands a run-length compressed captured image in place. 0 when the captured image is
    // shorter than 2048 bytes (nothing done), else 1. The expanded image's header describes its
    // own bytes (file size, pixel offset, image size, no compression). Data that ends without its
    // end tag keeps what was decoded so far, with a message; a header that describes no sensible
    // 8-bit picture empties the captured image, with a message, so the last good picture stays.
    int DecodeCompressedBMP();
    // The displayed image from the captured image, recoloured by the settings.
    void BuildDisplayImage();
    // A two-colour displayed image becomes an 8-bit 832 x 696 one: lit pixels index 240, the
    // rest index 0.
    void ExpandMonochromeImage();
    // destination = source with its colour table recoloured for a white background.
    void FancyInvertPalette(const std::vector<uint8_t>& source,
                            std::vector<uint8_t>& destination) const;
    // The strip of the displayed image as a bitmap of its own; nullopt, with the message,
    // when the displayed image does not hold it.
    std::optional<std::vector<uint8_t>> CutStrip() const;

private:
    std::vector<uint8_t> m_captured;
    std::vector<uint8_t> m_displayed;
    // Where a compressed picture is expanded; it changes places with the captured one, so
    // that refreshing reuses two buffers instead of allocating a new picture every time.
    std::vector<uint8_t> m_expanded;
    bool m_invertImage = false;
    bool m_blackAndWhite = false;
};

}  // namespace corvix
