// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace corvix {

// Moving whole byte arrays between PC files and memory, and the small file helpers of the
// conversion and firmware windows. Failures become messages and a false result; nothing
// throws.

// Writes bytes to path, or to a path the person picks in a save dialog when showDialog;
// folder receives the chosen file's folder. withHeader puts "#9" and the nine-digit count
// first; without it, a trailing "ffffffff" (any case), the instrument's end marker, is left
// out. A null bytes means there is nothing to export.
bool ExportByteArray(std::string& folder, const std::string& path,
                     const std::vector<uint8_t>* bytes, bool showDialog,
                     const std::string& defaultExtension, const std::string& filter,
                     bool withHeader);

// Reads the whole file into bytes (resized to the file's length). An empty file gives false
// without a message.
bool ImportByteArray(const std::string& path, std::vector<uint8_t>* bytes, bool showDialog,
                     const std::string& defaultExtension, const std::string& filter);

// As ImportByteArray for firmware images: a ".fl2" name is read as its ".fl1" file, and a
// ".fl1" image is followed by its ".fl2" part, so the two halves always load as one.
bool ImportFlashByteArray(const std::string& path, std::vector<uint8_t>* bytes, bool showDialog,
                          const std::string& defaultExtension, const std::string& filter);

// The folder browser, starting from folder; on OK the chosen folder replaces it.
bool browseForFolder(const std::string& title, std::string& folder);

// Full paths of the files (not sub-folders) in folder, in the file system's order.
int listFiles(const std::string& folder, std::vector<std::string>& names);

struct FileInfo {
    uint32_t sizeLow = 0;
    uint32_t sizeHigh = 0;
    std::time_t lastWrite = 0;
    uint64_t size() const { return static_cast<uint64_t>(sizeHigh) << 32 | sizeLow; }
};

// Size and last-write time of path; zeros and false when it does not exist.
bool getFileInfo(const std::string& path, FileInfo& info);

}  // namespace corvix
