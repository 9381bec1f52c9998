// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace corvix {

// Where and how a screen picture is stored, for the display window's Save As and corvix-cli's
// screenshot alike: the displayed bitmap byte for byte under a ".bmp" name, a PNG picture
// under a ".png" name or one without an extension. Either way the file appears under its name
// only once all of it is written.
class ScreenPictureFile {
public:
    // "screenshot_<host>_<YYYYMMDD>_<HHMMSS>.png"; characters a file name should not carry
    // become '-'.
    static std::string defaultName(const std::string& host, std::time_t when);
    // The device part of an address text worth putting in a file name ("127.0.0.1" of
    // "127.0.0.1:1861").
    static std::string hostOf(const std::string& address);
    // False for a name whose extension asks for a format that is not written (".jpg"): PNG
    // bytes under such a name would mislead every program that opens it.
    static bool writesFormatOf(const std::string& path);
    // Writes bitmap to path; false with the reason in error, and then a file that was there
    // before is left as it was. A bitmap that holds no picture is refused in either format.
    static bool save(const std::vector<uint8_t>& bitmap, const std::string& path,
                     std::string& error);
    // The PNG file of bitmap, for standard output; empty with the reason in error.
    static std::vector<uint8_t> png(const std::vector<uint8_t>& bitmap, std::string& error);
};

}  // namespace corvix
