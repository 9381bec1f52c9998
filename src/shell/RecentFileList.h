// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace corvix {

class Profile;

// The files opened last, newest first, kept in the profile's "Recent File List" section
// as "File1".."File4".
class RecentFileList {
public:
    static constexpr int kSize = 4;

    void load(const Profile& profile);
    void save(Profile& profile) const;
    // Puts path first; a path already listed moves up instead of appearing twice.
    void add(const std::string& path);
    void remove(const std::string& path);
    const std::vector<std::string>& files() const { return m_files; }

private:
    std::vector<std::string> m_files;
};

}  // namespace corvix
