// SPDX-License-Identifier: MIT
#pragma once

#include "engine/ScreenImage.h"

#include <string>

namespace corvix::sim {

// Prints a screen image as a Windows bitmap file, the way the instrument's hard copy does.
class BmpWriter {
public:
    // Eight bits per pixel, or one for a monochrome screen.
    static std::string plain(const ScreenImage& image);
    // Eight bits per pixel, run-length compressed (compression field 1).
    static std::string compressed(const ScreenImage& image);
    // The run-length form of the rows, bottom row first: runs, literal stretches, an end-of-line
    // pair after each row and the end-of-bitmap pair at the end.
    static std::string encodeRuns(const ScreenImage& image);
};

}  // namespace corvix::sim
