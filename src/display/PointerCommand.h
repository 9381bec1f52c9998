// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// What a click on the picture of a newer instrument's screen sends it: the instrument
// replays the pointer event at the same place on its own screen.
class PointerCommand {
public:
    enum class Action { Press, Release, DoubleClick };

    // "$$SY_XY <event>,<x>,<y>" with the point as fractions of the picture's width and height
    // (top-left origin), six decimals and a decimal point whatever the user's locale.
    static std::string text(Action action, double xFraction, double yFraction);
};

}  // namespace corvix
