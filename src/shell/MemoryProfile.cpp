// SPDX-License-Identifier: MIT
#include "shell/MemoryProfile.h"

#include <set>

namespace corvix {

namespace {

// Joins section and name with a slash: "Devices/Device0" and "Port" give "Devices/Device0/Port". A
// section is only a key prefix, not an entry of its own.
std::string key(const std::string& section, const std::string& name) {
    return section + "/" + name;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string MemoryProfile::getString(const std::string& section, const std::string& name,
                                     const std::string& fallback) const {
    auto it = m_values.find(key(section, name));
    return it == m_values.end() ? fallback : it->second;
}

void MemoryProfile::setString(const std::string& section, const std::string& name,
                              const std::string& value) {
    m_values[key(section, name)] = value;
}

bool MemoryProfile::contains(const std::string& section, const std::string& name) const {
    return m_values.count(key(section, name)) != 0;
}

void MemoryProfile::remove(const std::string& section, const std::string& name) {
    m_values.erase(key(section, name));
}

void MemoryProfile::removeSection(const std::string& section) {
    std::string prefix = section + "/";
    for (auto it = m_values.begin(); it != m_values.end();) {
        // erase returns the next iterator, so the loop stays valid while removing. The trailing
        // slash in prefix keeps "Devices" from also removing "DevicesOld/...".
        it = startsWith(it->first, prefix) ? m_values.erase(it) : std::next(it);
    }
}

std::vector<std::string> MemoryProfile::childSections(const std::string& section) const {
    std::string prefix = section + "/";
    std::set<std::string> children;
    // A child exists only through a value stored below it. With prefix "Devices/", the key
    // "Devices/Device0/Port" yields "Device0", while "Devices/Count" has no further slash and is a
    // value of the section itself. The set drops duplicate names and sorts them.
    for (const auto& [fullKey, value] : m_values) {
        if (!startsWith(fullKey, prefix)) {
            continue;
        }
        std::string rest = fullKey.substr(prefix.size());
        size_t slash = rest.find('/');
        if (slash != std::string::npos) {
            children.insert(rest.substr(0, slash));
        }
    }
    return {children.begin(), children.end()};
}

}  // namespace corvix
