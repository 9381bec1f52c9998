// SPDX-License-Identifier: MIT
#include "support/TestContext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvix::test {

namespace {

// Starts from the current appContext() and replaces only the UI, profile and folders. The data and
// temp folders are subfolders of the given folder and are not created here.
AppContext contextFor(ScriptedUserInterface& ui, MemoryProfile& profile,
                      const std::string& dataFolder) {
    AppContext context = appContext();
    context.ui = &ui;
    context.profile = &profile;
    context.dataFolder = dataFolder + "/data";
    context.tempFolder = dataFolder + "/temp";
    return context;
}

}  // namespace

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates the folder; the
    // changed buffer then becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

// Errors are swallowed so the destructor never throws.
TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::string path = file(name);
    // Missing parent folders are made, so "a/b.img" creates "a" first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A missing file reads as an empty string, because the failed stream yields an empty iterator
// range.
std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ui, profile and data are declared before m_scope, so they exist when data.path() is read.
// m_scope is also destroyed first, so the context is removed before the folder is deleted.
TestContext::TestContext() : m_scope(contextFor(ui, profile, data.path())) {}

}  // namespace corvix::test
