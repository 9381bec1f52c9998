// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Preset.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvix::sim {

// When a file or directory was last written, as the listings show it.
struct StoredTime {
    int year = 2026;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static StoredTime from(const std::tm& wallTime);
};

struct StoredFile {
    std::string name;  // as listed
    std::string content;
    StoredTime time;
};

// One directory: its files by upper-case name. Directories are kept by their whole path in
// StoredMedium, so a directory knows nothing of its children.
struct StoredDirectory {
    std::string name;  // the last path element as listed; empty for the root
    StoredTime time;
    std::map<std::string, StoredFile> files;
};

// One medium: a classic memory card, floppy, hard disk or virtual disk, or a drive letter of
// the newer generation. Paths are "\\" for the root, else "\\A\\B" without a trailing
// backslash; directories are keyed by the upper-case path.
struct StoredMedium {
    std::string word;       // "CARD", "FLPY", "HDD", "VDISK" or the drive letter
    std::string driveType;  // newer generation: "Local", "Removable", ...
    std::string label;
    std::uint64_t capacity = 0;
    bool present = true;
    bool writeProtected = false;
    bool damaged = false;
    std::string currentDirectory = "\\";
    std::map<std::string, StoredDirectory> directories;

    std::uint64_t usedBytes() const;
    std::uint64_t freeBytes() const;
    StoredDirectory* directory(std::string_view path);
    // The directories directly under path, in name order.
    std::vector<const StoredDirectory*> children(std::string_view path) const;
    // Empties the medium down to its root (and the classic default directory).
    void format(bool classic);
};

// Where a file named by "DISK,<disk>,FILE,'<name>'" lives; directory is null when the path
// names no directory.
struct FileLocation {
    StoredMedium* medium = nullptr;
    StoredDirectory* directory = nullptr;
    std::string name;
};

// The media of one instrument with their seeded content.
class MediaStore {
public:
    static constexpr std::string_view kDefaultDirectory = "VIREON_1.DIR";

    MediaStore(const Preset& preset, std::uint64_t seed);

    bool classic() const { return classic_; }
    // The medium with that command word or drive letter (any case), or null when not fitted.
    StoredMedium* find(std::string_view word);
    std::vector<StoredMedium>& media() { return media_; }
    // Classic names are bare and live in the medium's current directory; the newer generation
    // writes disk "HDD" and the whole path "C:\\DIR\\NAME". Null when no such medium is fitted.
    std::optional<FileLocation> locate(std::string_view disk, std::string_view name);

    // "\\A\\B" from "A\\B\\", "\\\\A", "C:\\A" and the like; "\\" for the root.
    static std::string normalizedPath(std::string_view path);
    static std::string upper(std::string_view text);
    // The directory part and the file name of a path.
    static std::pair<std::string, std::string> splitName(std::string_view path);

    // Adds files whose names would escape a folder on the PC (separators, "..", drive
    // prefixes, control characters) to the default directory of every medium.
    void addHostileNames();

private:
    void seedClassic(std::uint64_t seed);
    void seedNova(std::uint64_t seed);

    bool classic_;
    std::vector<StoredMedium> media_;
};

}  // namespace corvix::sim
