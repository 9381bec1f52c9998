// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

class Profile;
class UserInterface;

// The process-wide services the core reaches the person, the settings and the file system
// through. The program and corvix-cli install theirs at start; until then a console user
// interface and an in-memory profile stand in, so a service is never missing.
struct AppContext {
    UserInterface* ui = nullptr;
    Profile* profile = nullptr;
    std::string dataFolder;     // writable user data: Corvix.TXT, Traces, Panels, ...
    std::string tempFolder;     // <system temp>/Corvix
    std::string programFolder;  // where the executable lives; data files are looked up here first
    std::string installedDataFolder;  // <prefix>/share/corvix
};

AppContext& appContext();
UserInterface& ui();
Profile& profile();

// Finds a read-only data file shipped with the program ("57xx.tpl"): beside the executable
// first, then in the installed data folder. Returns the first path that exists, or the path
// beside the executable when none does, so the caller's message names a sensible place.
std::string findDataFile(const std::string& name);

// Installs a context for the life of the object and puts the previous one back afterwards.
class ScopedAppContext {
public:
    explicit ScopedAppContext(const AppContext& context);
    ~ScopedAppContext();
    ScopedAppContext(const ScopedAppContext&) = delete;
    ScopedAppContext& operator=(const ScopedAppContext&) = delete;

private:
    AppContext m_previous;
};

}  // namespace corvix
