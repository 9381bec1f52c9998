// SPDX-License-Identifier: MIT
#include "massstorage/DirectoryListing.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace corvix {

namespace {

// Newer entry lines carry the name from column 39 to the end of the line. Classic lines put the
// base name in columns 0–7, the extension at 9–11 and the size, date and time from column 13.
constexpr std::size_t kNovaNameColumn = 39;
constexpr std::size_t kClassicExtensionColumn = 9;
constexpr std::size_t kClassicSizeColumn = 13;
constexpr int kMostSizeGroups = 7;
// A newer entry line containing this field is a directory; any other entry line is a file.
constexpr std::string_view kDirectoryMark = "   <DIR>    ";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The first blank-free token of a fixed column field, as "%Ns" reads it.
std::string columnToken(std::string_view line, std::size_t column, std::size_t width) {
    // A column past the end gives an empty token, which parseClassicLine treats as no entry.
    if (column >= line.size()) {
        return {};
    }
    std::string_view field = line.substr(column, width);
    std::size_t begin = 0;
    while (begin < field.size() && std::isspace(static_cast<unsigned char>(field[begin]))) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < field.size() && !std::isspace(static_cast<unsigned char>(field[end]))) {
        ++end;
    }
    return std::string(field.substr(begin, end - begin));
}

// The value of a group's digits; anything else in it counts as nothing more.
uint64_t groupValue(std::string_view group) {
    // Reading stops at the first non-digit, so "12a" gives 12 and "x12" gives 0.
    uint64_t value = 0;
    for (char c : group) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // Only an extension of exactly three characters counts. "data.csv" gives "csv", while
    // "archive.tar.gz" gives an empty extension because "gz" has two.
    return dot != std::string::npos && name.size() - dot - 1 == 3 ? name.substr(dot + 1)
                                                                  : std::string();
}

}  // namespace

// The order of the tests matters. " Directory of " lines also contain "Directory ", so they must
// be matched before the generic header test. Quoted lines are consumed without producing an entry.
bool DirectoryListing::takeLine(std::string_view line) {
    if (contains(line, "Root Directory")) {
        m_root = true;
        return true;
    }
    if (contains(line, " Directory of ")) {
        // A header path ending in ":\", as in "A:\", marks the listing as a drive's root.
        if (line.size() >= 2 && line.substr(line.size() - 2) == ":\\") {
            m_root = true;
        }
        return true;
    }
    if (contains(line, "Directory ")) {
        return true;
    }
    // Trailer lines end the listing. The caller stops feeding lines once this returns false.
    if (contains(line, " Directori") || contains(line, " File(s) ")) {
        return false;
    }
    if (!line.empty() && line.front() == '"') {
        return true;
    }
    auto entry = m_nova ? parseNovaLine(line, m_flags) : parseClassicLine(line, m_root);
    if (entry) {
        m_entries.push_back(std::move(*entry));
    }
    return true;
}

std::optional<DsoFileEntry> DirectoryListing::parseClassicLine(std::string_view line,
                                                               bool rootFlag) {
    DsoFileEntry entry;
    // An empty base-name column means the line is not an entry.
    const std::string base = columnToken(line, 0, 8);
    if (base.empty()) {
        return std::nullopt;
    }
    entry.extension = columnToken(line, kClassicExtensionColumn, 3);
    entry.name = entry.extension.empty() ? base : base + "." + entry.extension;
    entry.size64 = -1;
    // In a root listing every entry is taken as a directory, with size32 -1 as the classic mark,
    // and no size or date is read.
    if (rootFlag) {
        entry.size32 = -1;
        entry.isDirectory = true;
        return entry;
    }
    if (line.size() <= kClassicSizeColumn) {
        return std::nullopt;
    }
    const std::string rest(line.substr(kClassicSizeColumn));
    int size = 0;
    char date[12] = {};
    char time[9] = {};
    // All three fields must be read, size then date then time, or the line is skipped. The widths
    // keep the date and time within their buffers.
    if (std::sscanf(rest.c_str(), "%d %11s %8s", &size, date, time) != 3) {
        return std::nullopt;
    }
    entry.size32 = size;
    entry.dateTime = std::string(date) + " " + time;
    return entry;
}

std::optional<DsoFileEntry> DirectoryListing::parseNovaLine(std::string_view line, int flags) {
    const std::string text(line);
    char dateToken[11] = {};
    char timeToken[6] = {};
    char sizeToken[21] = {};
    int a = 0, b = 0, c = 0;
    // The line must start with a dd.dd.dd date, an hh:mm time and a size token. The integers are
    // parsed only to check that shape and are not kept.
    if (std::sscanf(text.c_str(), "%10s %5s %20s", dateToken, timeToken, sizeToken) != 3 ||
        std::sscanf(dateToken, "%2d.%2d.%2d", &a, &b, &c) != 3 ||
        std::sscanf(timeToken, "%2d:%2d", &a, &b) != 2 || text.size() <= kNovaNameColumn) {
        return std::nullopt;
    }
    DsoFileEntry entry;
    entry.name = text.substr(kNovaNameColumn);
    entry.extension = extensionOf(entry.name);
    entry.dateTime = std::string(dateToken) + " " + timeToken;
    entry.size32 = 0;
    const bool directory = contains(line, kDirectoryMark);
    // Filtering happens after parsing: a directory line is kept only with kListDirectories, a file
    // line only with kListFiles.
    if ((flags & (directory ? kListDirectories : kListFiles)) == 0) {
        return std::nullopt;
    }
    entry.size64 = directory ? 0 : groupedSize(sizeToken);
    entry.isDirectory = directory;
    return entry;
}

// Trace of "1'234'567": "567" × 1 gives 567. Dropping "'567" leaves "1'234"; "234" × 1000 gives
// 234000. Dropping "'234" leaves "1", which × 1000000 gives a total of 1234567.
int64_t DirectoryListing::groupedSize(std::string_view token) {
    const bool grouped = contains(token, "'");
    uint64_t total = 0;
    uint64_t multiplier = 1;
    for (int group = 0; group < kMostSizeGroups; ++group) {
        const std::string_view digits = token.size() <= 3 ? token : token.substr(token.size() - 3);
        const uint64_t value = groupValue(digits);
        // Seven groups of odd digits could pass 64 bits; such a size is taken as the largest.
        if (value != 0 && multiplier > (std::numeric_limits<int64_t>::max() - total) / value) {
            return std::numeric_limits<int64_t>::max();
        }
        total += value * multiplier;
        if (!grouped || token.size() <= 4) {
            break;
        }
        multiplier *= 1000;
        // Dropping four characters removes one group of three digits plus the apostrophe before
        // it.
        token.remove_suffix(4);
    }
    return static_cast<int64_t>(total);
}

}  // namespace corvix
