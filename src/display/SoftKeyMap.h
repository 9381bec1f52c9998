// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

// Where the classic instruments' soft-key labels sit on their screen: seven keys in the
// right-hand column, each with a dead band at its top and bottom edge so that a click between
// two labels presses neither.
class SoftKeyMap {
public:
    static constexpr int kNoKey = -1;

    // The soft key under the point (fractions of the picture's width and height, top-left
    // origin), 0 to 6, or kNoKey.
    static int softKeyAt(double xFraction, double yFraction);
};

}  // namespace corvix
