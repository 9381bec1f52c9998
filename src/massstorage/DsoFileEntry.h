// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace corvix {

// One line of a directory listing. A classic listing carries 32-bit sizes (size64 = -1) and
// marks directories with size32 = -1; the newer generation's sizes are 64-bit.
struct DsoFileEntry {
    std::string name;
    std::string extension;
    int32_t size32 = 0;
    int64_t size64 = -1;
    std::string dateTime;
    // Set from the listing itself (a classic root entry, a newer "<DIR>" line), so that an
    // empty file is never taken for a directory.
    bool isDirectory = false;

    int64_t size() const { return size64 != -1 ? size64 : size32; }
    bool isClassicDirectory() const { return size64 == -1 && size32 == -1; }
};

// Which entries of a newer-generation listing are kept; a classic listing keeps every entry.
enum ListFlags : int {
    kListDirectories = 1,
    kListFiles = 2,
    kListAll = kListDirectories | kListFiles,
};

}  // namespace corvix
