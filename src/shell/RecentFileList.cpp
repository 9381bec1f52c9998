// SPDX-License-Identifier: MIT
#include "shell/RecentFileList.h"

#include <algorithm>

#include "shell/Profile.h"

namespace corvix {

namespace {

constexpr const char* kSection = "Recent File List";

std::string entryName(int index) {
    return "File" + std::to_string(index + 1);
}

}  // namespace

void RecentFileList::load(const Profile& profile) {
    m_files.clear();
    for (int i = 0; i < kSize; ++i) {
        std::string path = profile.getString(kSection, entryName(i), "");
        // Empty and repeated entries are skipped, so the list can hold fewer than kSize paths but
        // never the same path twice.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end()) {
            m_files.push_back(path);
        }
    }
}

void RecentFileList::save(Profile& profile) const {
    for (int i = 0; i < kSize; ++i) {
        if (i < static_cast<int>(m_files.size())) {
            profile.setString(kSection, entryName(i), m_files[static_cast<size_t>(i)]);
        } else {
            // Keys beyond the list's length are removed, so a shortened list leaves no old entries
            // for the next load to read back.
            profile.remove(kSection, entryName(i));
        }
    }
}

void RecentFileList::add(const std::string& path) {
    // Removing first turns a re-add into a move to the front, and the resize then drops the oldest
    // path.
    remove(path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > kSize) {
        m_files.resize(kSize);
    }
}

void RecentFileList::remove(const std::string& path) {
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
}

}  // namespace corvix
