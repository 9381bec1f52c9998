// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Instrument.h"
#include "engine/ScreenImage.h"

#include <string>

namespace corvix::sim {

// Draws what the instrument's screen shows: a title line, the graticule with the channels'
// traces and, in the right-hand column, the labels of the seven soft keys. Everything drawn
// follows from the instrument's state, so the same seed and the same key presses give the
// same picture; a soft-key press or a pointer click changes it.
class ScreenRenderer {
public:
    static ScreenImage render(const Instrument& instrument);
    // The same screen drawn at another size, as a larger instrument of the family shows it.
    static ScreenImage render(const Instrument& instrument, int width, int height);
    // The soft-key menu page and the key last pressed (-1 before any), from the front-panel
    // codes received so far.
    static int menuPage(const Instrument& instrument);
    static int lastSoftKey(const Instrument& instrument);
    static std::string title(const Instrument& instrument);
};

}  // namespace corvix::sim
