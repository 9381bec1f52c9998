// SPDX-License-Identifier: MIT
#include "shell/ui/SettingsProfile.h"

namespace corvix {

namespace {

// The key is "section/name"; QSettings treats "/" as a group separator, so a section containing
// "/" becomes nested groups.
QString keyOf(const std::string& section, const std::string& name) {
    return QString::fromStdString(section + "/" + name);
}

}  // namespace

// IniFormat with UserScope keeps one INI file per user, under the organisation and application
// names given.
SettingsProfile::SettingsProfile()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, "Corvix", "Corvix") {}

SettingsProfile::SettingsProfile(const QString& iniPath)
    : m_settings(iniPath, QSettings::IniFormat) {}

std::string SettingsProfile::getString(const std::string& section, const std::string& name,
                                       const std::string& fallback) const {
    QVariant value = m_settings.value(keyOf(section, name));
    // A missing key gives an invalid variant and so the fallback; a key stored with an empty value
    // returns an empty string, not the fallback.
    return value.isValid() ? value.toString().toStdString() : fallback;
}

void SettingsProfile::setString(const std::string& section, const std::string& name,
                                const std::string& value) {
    m_settings.setValue(keyOf(section, name), QString::fromStdString(value));
}

bool SettingsProfile::contains(const std::string& section, const std::string& name) const {
    return m_settings.contains(keyOf(section, name));
}

void SettingsProfile::remove(const std::string& section, const std::string& name) {
    // Removes only this key; other keys in the section stay.
    m_settings.remove(keyOf(section, name));
}

void SettingsProfile::removeSection(const std::string& section) {
    // Removing a group's name removes every key and subgroup under it.
    m_settings.remove(QString::fromStdString(section));
}

std::vector<std::string> SettingsProfile::childSections(const std::string& section) const {
    // m_settings is mutable because this const method changes its current group; endGroup must
    // follow before any other call, since keys are resolved relative to that group.
    m_settings.beginGroup(QString::fromStdString(section));
    // Only the direct child groups are listed, not the keys or deeper groups.
    QStringList groups = m_settings.childGroups();
    m_settings.endGroup();
    std::vector<std::string> names;
    for (const QString& group : groups) {
        names.push_back(group.toStdString());
    }
    return names;
}

}  // namespace corvix
