// SPDX-License-Identifier: MIT
#include "shell/AppContext.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/ConsoleUserInterface.h"
#include "shell/MemoryProfile.h"

namespace corvix {

namespace {

std::string environmentOr(const char* name, const std::string& fallback) {
    // An unset variable and an empty one both give the fallback.
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string defaultDataFolder() {
    std::string home = environmentOr("HOME", "/tmp");
    // For example, with HOME=/home/a and no XDG_DATA_HOME, the result is
    // /home/a/.local/share/Corvix.
    return environmentOr("XDG_DATA_HOME", home + "/.local/share") + "/Corvix";
}

std::string defaultProgramFolder() {
    char path[4096];
    // readlink writes no terminating null, so the returned length builds the string. When the link
    // cannot be read, the current folder "." stands in.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    std::string exe(path, static_cast<size_t>(n));
    // Everything after the last slash is dropped: /usr/bin/corvix gives /usr/bin.
    return exe.substr(0, exe.find_last_of('/'));
}

AppContext makeDefaultContext() {
    // Both services are static, so the context's pointers to them stay valid for the life of the
    // process.
    static ConsoleUserInterface console;
    static MemoryProfile memory;
    AppContext context;
    context.ui = &console;
    context.profile = &memory;
    context.dataFolder = defaultDataFolder();
    context.tempFolder = environmentOr("TMPDIR", "/tmp") + "/Corvix";
    context.programFolder = defaultProgramFolder();
    // For example, /usr/bin gives /usr/bin/../share/corvix.
    context.installedDataFolder = context.programFolder + "/../share/corvix";
    return context;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    // Only regular files count; a directory of that name is passed over.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

AppContext& appContext() {
    // The default context is built on the first call from any of the accessors.
    static AppContext context = makeDefaultContext();
    return context;
}

UserInterface& ui() {
    return *appContext().ui;
}

Profile& profile() {
    return *appContext().profile;
}

std::string findDataFile(const std::string& name) {
    const AppContext& context = appContext();
    std::string besideProgram = context.programFolder + "/" + name;
    for (const std::string& folder : {context.programFolder, context.installedDataFolder}) {
        std::string path = folder + "/" + name;
        if (fileExists(path)) {
            return path;
        }
    }
    return besideProgram;
}

ScopedAppContext::ScopedAppContext(const AppContext& context) : m_previous(appContext()) {
    AppContext merged = context;
    // A context given without a ui or profile keeps the previous one, so ui() and profile() never
    // return through null. The folders are taken as given.
    if (!merged.ui) {
        merged.ui = m_previous.ui;
    }
    if (!merged.profile) {
        merged.profile = m_previous.profile;
    }
    appContext() = merged;
}

ScopedAppContext::~ScopedAppContext() {
    // The whole previous context is put back, so nested scopes must end in the reverse order of
    // their start.
    appContext() = m_previous;
}

}  // namespace corvix
