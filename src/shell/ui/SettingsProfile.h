// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>

#include "shell/Profile.h"

namespace corvix {

// The user's profile in QSettings: organisation and application "Corvix", INI format under
// the user's configuration folder. Sections map onto QSettings groups.
class SettingsProfile : public Profile {
public:
    SettingsProfile();
    // A profile in a file of its own, for tests and for corvix-cli --profile.
    explicit SettingsProfile(const QString& iniPath);

    std::string getString(const std::string& section, const std::string& name,
                          const std::string& fallback) const override;
    void setString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    bool contains(const std::string& section, const std::string& name) const override;
    void remove(const std::string& section, const std::string& name) override;
    void removeSection(const std::string& section) override;
    std::vector<std::string> childSections(const std::string& section) const override;

    QSettings& settings() { return m_settings; }

private:
    mutable QSettings m_settings;
};

}  // namespace corvix
