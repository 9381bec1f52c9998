// SPDX-License-Identifier: MIT
#include "comm/SerialPortMap.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <tuple>

#include "shell/Profile.h"

namespace corvix {

namespace {

// Maps each of the ports COM1 to COM4 to a device path kept in the profile's "Ports" section under
// the value name "COM" plus the number, and lists a folder's serial device nodes. serialKey turns
// a node name into a (stem rank, number) key, or none. serialDevices sorts on that key, so the
// device number is compared as a number and not as text.
constexpr const char* kSection = "Ports";
constexpr std::array<const char*, 3> kDeviceStems = {"ttyS", "ttyUSB", "ttyACM"};

// The stem's rank and the device's number, for ordering; none when name is no serial device.
std::optional<std::tuple<size_t, long>> serialKey(const std::string& name) {
    // Stems are tried in rank order. For "ttyUSB10", "ttyS" fails the prefix test and "ttyUSB"
    // gives (1, 10).
    for (size_t rank = 0; rank < kDeviceStems.size(); ++rank) {
        std::string stem = kDeviceStems[rank];
        std::string digits = name.substr(std::min(stem.size(), name.size()));
        // At most six digits, so stol cannot overflow.
        if (name.rfind(stem, 0) == 0 && !digits.empty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return std::tuple{rank, std::stol(digits)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::string SerialPortMap::valueName(int number) {
    return "COM" + std::to_string(number);
}

// Unmapped ports fall back to the on-board devices: COM1 is /dev/ttyS0.
std::string SerialPortMap::device(int number) const {
    return m_profile.getString(kSection, valueName(number),
                               "/dev/ttyS" + std::to_string(number - 1));
}

void SerialPortMap::setDevice(int number, const std::string& path) {
    m_profile.setString(kSection, valueName(number), path);
}

std::vector<std::string> SerialPortMap::serialDevices(const std::string& folder) {
    std::vector<std::pair<std::tuple<size_t, long>, std::string>> found;
    // When the folder cannot be opened the pointer is null, the loop is skipped and the list is
    // empty.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    while (listing) {
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            break;
        }
        if (auto key = serialKey(entry->d_name)) {
            found.emplace_back(*key, folder + "/" + entry->d_name);
        }
    }
    // Pairs sort by rank first, then by number, then by path. So ttyS2 (0,2) comes before ttyS10
    // (0,10), and all ttyS nodes come before ttyUSB nodes.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [key, path] : found) {
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace corvix
