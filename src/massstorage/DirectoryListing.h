// SPDX-License-Identifier: MIT
#pragma once

#include "massstorage/DsoFileEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvix {

// The one parser of the instrument's directory listing replies, fed one whole line at a time
// (ListingLineReader cuts them). Both formats: the classic fixed columns and the newer
// generation's apostrophe sizes. Malformed entry lines are skipped; whatever was read before a
// fault stays.
class DirectoryListing {
public:
    // novaFormat: the newer generation's entry lines; flags (ListFlags) apply to them only.
    DirectoryListing(bool novaFormat, int flags) : m_nova(novaFormat), m_flags(flags) {}

    // Classifies one line; false once the trailer (" File(s) ", " Directori") ended the listing.
    bool takeLine(std::string_view line);

    const std::vector<DsoFileEntry>& entries() const { return m_entries; }
    std::vector<DsoFileEntry> takeEntries() { return std::move(m_entries); }
    bool rootFlag() const { return m_root; }

    static std::optional<DsoFileEntry> parseClassicLine(std::string_view line, bool rootFlag);
    static std::optional<DsoFileEntry> parseNovaLine(std::string_view line, int flags);
    // "1'234'567" -> 1234567: groups of three digits from the right, at most seven.
    static int64_t groupedSize(std::string_view token);

private:
    bool m_nova;
    int m_flags;
    bool m_root = false;
    std::vector<DsoFileEntry> m_entries;
};

}  // namespace corvix
