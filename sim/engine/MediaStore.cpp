// SPDX-License-Identifier: MIT
#include "engine/MediaStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvix::sim {

namespace {

// splitmix64: the same seed gives the same tree on every platform and library.
class SeededNumbers {
public:
    // The whole generator state is one 64-bit value started at the seed, so a sequence is fully
    // set by its seed.
    explicit SeededNumbers(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result lies in 0..limit-1; limit must be positive.
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint64_t>(limit)); }

private:
    std::uint64_t state_;
};

struct ClassicMedium {
    std::string_view word;
    std::string_view optionCode;
    std::uint64_t capacity;
};

// A medium is fitted when the preset's option text contains its option code; capacities are 8 MiB,
// 1474560 bytes, 170 MiB and 1 MiB.
constexpr ClassicMedium kClassicMedia[] = {{"CARD", "MC0", 8u << 20},
                                           {"FLPY", "FD0", 1474560},
                                           {"HDD", "HD0", 170u << 20},
                                           {"VDISK", "VD0", 1u << 20}};

struct NovaDrive {
    char letter;
    std::string_view type;
    std::string_view label;
    std::uint64_t capacity;
};

// The system drive is larger than 4 GiB, so its free space needs all 64 bits.
constexpr NovaDrive kNovaDrives[] = {{'A', "Floppy", "", 1474560},
                                     {'C', "Local", "SYSTEM", 40ull << 30},
                                     {'D', "Removable", "USBSTICK", 256u << 20}};

// A file of the seeded tree: its name pattern ("%d" takes a number) and what it holds.
struct SeedFile {
    std::string_view pattern;
    bool text;
    int count;
};

// A pattern with count 2 gives two files, e.g. "SC1.001" and "SC2.001"; patterns without "%d" have
// count 1 and give the literal name.
constexpr SeedFile kClassicFiles[] = {{"SC%d.001", false, 2},     {"PANEL%d.PNL", false, 2},
                                      {"SCREEN%d.BMP", false, 1}, {"VIREON.TPL", true, 1},
                                      {"AUTOEXEC.DSO", true, 1},  {"NOTES%d.TXT", true, 1}};
constexpr SeedFile kClassicSecondFiles[] = {{"SC%d.002", false, 2}, {"MASK%d.MSK", false, 1}};
// "%05d" pads the number to five digits, e.g. "C1Trace00001.trc".
constexpr SeedFile kNovaFiles[] = {{"C1Trace%05d.trc", false, 2},
                                   {"Setup%d.vss", true, 2},
                                   {"Screen%05d.png", false, 1},
                                   {"readme.txt", true, 1},
                                   {"page.html", true, 1}};

// The draws run in a fixed order (year first) so a seed gives the same times; days stop at 28 so
// every month is valid.
StoredTime seededTime(SeededNumbers& numbers) {
    StoredTime time;
    time.year = 2020 + numbers.below(7);
    time.month = 1 + numbers.below(12);
    time.day = 1 + numbers.below(28);
    time.hour = numbers.below(24);
    time.minute = numbers.below(60);
    time.second = numbers.below(60);
    return time;
}

std::string seededContent(SeededNumbers& numbers, const std::string& name, bool text) {
    // The target size is 64..463 bytes for text and 64..6063 for binary; text can exceed it by up
    // to one line.
    const int size = 64 + numbers.below(text ? 400 : 6000);
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    if (text) {
        // Text content starts with a line naming the file, then adds numbered lines until the
        // target size is reached.
        content = "; " + name + "\r\n";
        while (content.size() < static_cast<std::size_t>(size)) {
            content += "LINE " + std::to_string(numbers.below(100000)) + "\r\n";
        }
        return content;
    }
    for (int i = 0; i < size; ++i) {
        content.push_back(static_cast<char>(numbers.below(256)));
    }
    return content;
}

template <std::size_t N>
void seedFiles(StoredDirectory& directory, SeededNumbers& numbers, const SeedFile (&files)[N]) {
    for (const SeedFile& file : files) {
        for (int i = 1; i <= file.count; ++i) {
            char name[64];
            // The pattern gets the 1-based index; the name keeps its case while the map key is
            // upper-cased, so names differing only in case share one entry.
            std::snprintf(name, sizeof name, std::string(file.pattern).c_str(), i);
            StoredFile& stored = directory.files[MediaStore::upper(name)];
            stored.name = name;
            stored.content = seededContent(numbers, name, file.text);
            stored.time = seededTime(numbers);
        }
    }
}

StoredDirectory& addDirectory(StoredMedium& medium, const std::string& path,
                              SeededNumbers& numbers) {
    // The directory is keyed by its whole upper-cased path; its parent needs no entry of its own,
    // and children() finds it by splitting this key.
    StoredDirectory& directory = medium.directories[MediaStore::upper(path)];
    directory.name = MediaStore::splitName(path).second;
    directory.time = seededTime(numbers);
    return directory;
}

}  // namespace

StoredTime StoredTime::from(const std::tm& wallTime) {
    // std::tm counts years from 1900 and months from 0, so both are shifted to the calendar values
    // the listings show.
    return {wallTime.tm_year + 1900, wallTime.tm_mon + 1, wallTime.tm_mday,
            wallTime.tm_hour,        wallTime.tm_min,     wallTime.tm_sec};
}

std::uint64_t StoredMedium::usedBytes() const {
    std::uint64_t used = 0;
    // Only file contents count as used space; directories and names cost nothing.
    for (const auto& [path, directory] : directories) {
        for (const auto& [key, file] : directory.files) {
            used += file.content.size();
        }
    }
    return used;
}

std::uint64_t StoredMedium::freeBytes() const {
    const std::uint64_t used = usedBytes();
    // Used space can exceed capacity, in which case free space is reported as 0 instead of
    // wrapping around.
    return used >= capacity ? 0 : capacity - used;
}

StoredDirectory* StoredMedium::directory(std::string_view path) {
    // The path is normalized and upper-cased first, so "c:/traces/" and "\\TRACES" find the same
    // directory.
    const auto found = directories.find(MediaStore::upper(MediaStore::normalizedPath(path)));
    return found == directories.end() ? nullptr : &found->second;
}

std::vector<const StoredDirectory*> StoredMedium::children(std::string_view path) const {
    const std::string parent = MediaStore::upper(MediaStore::normalizedPath(path));
    std::vector<const StoredDirectory*> result;
    for (const auto& [key, directory] : directories) {
        // The root is excluded because splitName("\\") gives "\\" as its parent, which would list
        // the root as its own child; results follow the map's upper-case key order.
        if (key != "\\" && MediaStore::splitName(key).first == parent) {
            result.push_back(&directory);
        }
    }
    return result;
}

// The medium's word, capacity, flags and label stay; only directories, files and the current
// directory are reset.
void StoredMedium::format(bool classic) {
    directories.clear();
    directories["\\"] = StoredDirectory{};
    currentDirectory = "\\";
    if (classic) {
        const std::string path = "\\" + std::string(MediaStore::kDefaultDirectory);
        directories[path].name = MediaStore::kDefaultDirectory;
        currentDirectory = path;
    }
}

MediaStore::MediaStore(const Preset& preset, std::uint64_t seed)
    : classic_(!preset.has(kScripting)) {
    if (classic_) {
        for (const ClassicMedium& kind : kClassicMedia) {
            if (preset.options.find(kind.optionCode) != std::string_view::npos) {
                StoredMedium& medium = media_.emplace_back();
                medium.word = kind.word;
                medium.capacity = kind.capacity;
            }
        }
        seedClassic(seed);
        return;
    }
    // A newer-generation preset without vendor commands has no media at all, so every lookup finds
    // nothing.
    if (!preset.has(kVendorCommands)) {
        return;
    }
    for (const NovaDrive& drive : kNovaDrives) {
        StoredMedium& medium = media_.emplace_back();
        medium.word = std::string(1, drive.letter);
        medium.driveType = drive.type;
        medium.label = drive.label;
        medium.capacity = drive.capacity;
    }
    seedNova(seed);
}

void MediaStore::seedClassic(std::uint64_t seed) {
    for (std::size_t i = 0; i < media_.size(); ++i) {
        // Each medium gets its own generator seeded with seed * 7919 + its position in media_, so
        // its content depends on which media are fitted before it.
        SeededNumbers numbers(seed * 7919u + i);
        StoredMedium& medium = media_[i];
        medium.format(true);
        // format(true) left the current directory at the default directory, so the first file set
        // lands there; the second set goes to "\\VIREON_2.DIR" at the root.
        seedFiles(*medium.directory(medium.currentDirectory), numbers, kClassicFiles);
        seedFiles(addDirectory(medium, "\\VIREON_2.DIR", numbers), numbers, kClassicSecondFiles);
    }
}

void MediaStore::seedNova(std::uint64_t seed) {
    for (std::size_t i = 0; i < media_.size(); ++i) {
        SeededNumbers numbers(seed * 7919u + i);
        StoredMedium& medium = media_[i];
        medium.format(false);
        // The root and "\\Traces" use the same name patterns, but their content and times differ
        // because the generator has moved on; "\\Traces\\Old" and "\\Panels" stay empty.
        seedFiles(*medium.directory("\\"), numbers, kNovaFiles);
        seedFiles(addDirectory(medium, "\\Traces", numbers), numbers, kNovaFiles);
        addDirectory(medium, "\\Traces\\Old", numbers);
        addDirectory(medium, "\\Panels", numbers);
    }
}

void MediaStore::addHostileNames() {
    static constexpr std::string_view kNames[] = {"..\\EVIL.TXT", "C:EVIL.TXT", "A/B.TXT",
                                                  "BEL\x07.TXT", ".."};
    for (StoredMedium& medium : media_) {
        // The default directory is the classic default directory or, for the newer generation, the
        // root; both exist after seeding.
        StoredDirectory* directory =
            medium.directory(classic_ ? "\\" + std::string(kDefaultDirectory) : "\\");
        for (std::string_view name : kNames) {
            // Names are stored exactly as written, keyed upper-case like any other file.
            StoredFile& file = directory->files[upper(name)];
            file.name = name;
            file.content = "hostile\r\n";
        }
    }
}

StoredMedium* MediaStore::find(std::string_view word) {
    // Media words are stored upper-case ("CARD", "C", ...), so upper-casing the argument makes the
    // lookup case-insensitive.
    const std::string key = upper(word);
    const auto found = std::find_if(media_.begin(), media_.end(),
                                    [&](const StoredMedium& medium) { return medium.word == key; });
    return found == media_.end() ? nullptr : &*found;
}

std::optional<FileLocation> MediaStore::locate(std::string_view disk, std::string_view name) {
    FileLocation location;
    if (classic_) {
        // Classic names are taken whole: no path is parsed and the file is placed in the medium's
        // current directory.
        location.medium = find(disk);
        if (location.medium == nullptr) {
            return std::nullopt;
        }
        location.directory = location.medium->directory(location.medium->currentDirectory);
        location.name = name;
        return location;
    }
    // Example of an accepted form: disk "hdd" with name "C:\\Traces\\C1Trace00001.trc"; the drive
    // letter selects the medium.
    if (upper(disk) != "HDD" || name.size() < 2 || name[1] != ':') {
        return std::nullopt;
    }
    location.medium = find(name.substr(0, 1));
    if (location.medium == nullptr) {
        return std::nullopt;
    }
    // A name under the current directory is taken whole, whatever characters it holds.
    std::string current = location.medium->currentDirectory;
    if (current.back() != '\\') {
        current += '\\';
    }
    const std::string_view rest = name.substr(2);
    StoredDirectory* here = location.medium->directory(current);
    // With current directory "\\Traces", the name "C:\\Traces\\A/B.TXT" is found here when a file
    // keyed "A/B.TXT" exists, although path parsing would split it at the "/".
    if (here != nullptr && rest.size() > current.size() &&
        upper(rest.substr(0, current.size())) == upper(current) &&
        here->files.count(upper(rest.substr(current.size()))) != 0) {
        location.directory = here;
        location.name = rest.substr(current.size());
        return location;
    }
    // Otherwise the path is normalized and split: "\\Traces\\Setup1.vss" gives directory
    // "\\Traces" and name "Setup1.vss", and the directory is null when none matches.
    const auto [path, file] = splitName(normalizedPath(rest));
    location.directory = location.medium->directory(path);
    location.name = file;
    return location;
}

std::string MediaStore::normalizedPath(std::string_view path) {
    // A leading "X:" drive prefix is dropped before the separators are handled.
    if (path.size() >= 2 && path[1] == ':') {
        path.remove_prefix(2);
    }
    std::string result;
    for (char c : path) {
        const bool separator = c == '\\' || c == '/';
        // Both slash kinds become backslashes and runs collapse to one, so "C:/A//B/" becomes
        // "\\A\\B".
        if (separator && !result.empty() && result.back() == '\\') {
            continue;
        }
        result.push_back(separator ? '\\' : c);
    }
    if (result.empty() || result.front() != '\\') {
        result.insert(result.begin(), '\\');
    }
    // A trailing backslash is dropped except when the result is the root alone.
    if (result.size() > 1 && result.back() == '\\') {
        result.pop_back();
    }
    return result;
}

std::string MediaStore::upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

std::pair<std::string, std::string> MediaStore::splitName(std::string_view path) {
    // The split is at the last backslash: "\\A\\B" gives ("\\A", "B"), "\\B" gives ("\\", "B"),
    // and a name without a backslash belongs to the root.
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) {
        return {"\\", std::string(path)};
    }
    return {slash == 0 ? std::string("\\") : std::string(path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}

}  // namespace corvix::sim
