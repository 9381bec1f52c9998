// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace corvix {

// The user's settings: typed values by section ("Terminal", "Devices/Device0", ...) and
// name. Every getter takes the default that applies when the value was never stored.
class Profile {
public:
    virtual ~Profile() = default;

    virtual std::string getString(const std::string& section, const std::string& name,
                                  const std::string& fallback) const = 0;
    virtual void setString(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
    virtual bool contains(const std::string& section, const std::string& name) const = 0;
    virtual void remove(const std::string& section, const std::string& name) = 0;
    // Removes the section with its values and its sub-sections.
    virtual void removeSection(const std::string& section) = 0;
    // Names of the sub-sections directly below section.
    virtual std::vector<std::string> childSections(const std::string& section) const = 0;

    // Typed forms; stored as text so that every back end keeps one format.
    int getInt(const std::string& section, const std::string& name, int fallback) const;
    void setInt(const std::string& section, const std::string& name, int value);
    double getDouble(const std::string& section, const std::string& name, double fallback) const;
    void setDouble(const std::string& section, const std::string& name, double value);
    bool getBool(const std::string& section, const std::string& name, bool fallback) const;
    void setBool(const std::string& section, const std::string& name, bool value);
};

}  // namespace corvix
