// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "shell/AppContext.h"
#include "shell/MemoryProfile.h"
#include "support/ScriptedUserInterface.h"

namespace corvix::test {

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to name (a relative path; its folders are made) and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string m_path;
};

// Installs a scripted user interface, an in-memory profile and a data folder of its own for
// the life of a test.
class TestContext {
public:
    TestContext();

    ScriptedUserInterface ui;
    MemoryProfile profile;
    TempFolder data;

private:
    ScopedAppContext m_scope;
};

}  // namespace corvix::test
