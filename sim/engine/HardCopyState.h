// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace corvix::sim {

// The instrument's hard-copy and display settings ("HCSU", "SCSV", "DISP" and the automation
// bridge's app.HardCopy properties).
struct HardCopyState {
    std::string device = "BMP";  // "BMP" or "BMPCOMP"
    std::string port = "GPIB";   // "GPIB", "NET" or "RS": where a print goes
    std::string background = "BLACK";
    bool compressionAvailable = true;  // "--no-bmpcomp" turns the compressed device off
    bool screenSaverEnabled = false;
    bool screenOn = true;
    bool displayOn = true;
    // Newer generation: the print colours, and which part of the screen a print shows.
    bool usePrintPalette = true;
    std::string hardCopyArea = "GridAreaOnly";
    bool gridAreaOnly = true;
    int prints = 0;  // "SCDP" commands answered
    // "--screen-bytes": a print is padded after its pixels so that it and its terminator
    // take exactly this many bytes (0: as drawn; never cut below the drawn image).
    std::size_t dumpBytes = 0;
};

}  // namespace corvix::sim
