// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

#include "shell/Profile.h"

namespace corvix {

// Settings held in memory only: the stand-in before the program installs its own profile,
// and the profile of tests.
class MemoryProfile : public Profile {
public:
    std::string getString(const std::string& section, const std::string& name,
                          const std::string& fallback) const override;
    void setString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    bool contains(const std::string& section, const std::string& name) const override;
    void remove(const std::string& section, const std::string& name) override;
    void removeSection(const std::string& section) override;
    std::vector<std::string> childSections(const std::string& section) const override;

private:
    // Keyed "section/name", the form QSettings uses, so both back ends agree on sub-sections.
    std::map<std::string, std::string> m_values;
};

}  // namespace corvix
