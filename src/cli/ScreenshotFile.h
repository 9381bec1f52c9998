// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace corvix {

// Where and how corvix-cli's screenshot command stores a captured screen: the displayed
// bitmap byte for byte for a ".bmp" name, a PNG picture for a ".png" name or one without an
// extension, "-" meaning PNG on standard output.
class ScreenshotFile {
public:
    // "screenshot_<host>_<YYYYMMDD>_<HHMMSS>.png"; characters a file name should not carry
    // become '-'.
    static std::string defaultName(const std::string& host, std::time_t when);
    // The device part of an address text worth putting in a file name ("127.0.0.1" of
    // "127.0.0.1:1861").
    static std::string hostOf(const std::string& address);
    // False for a name whose extension asks for a format the command does not write (".jpg"):
    // PNG bytes under such a name would mislead every program that opens it.
    static bool writesFormatOf(const std::string& path);
    // Writes bitmap to path (or out for "-"); false with the reason in error.
    static bool write(const std::vector<uint8_t>& bitmap, const std::string& path,
                      std::ostream& out, std::string& error);
};

}  // namespace corvix
