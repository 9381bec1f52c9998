// SPDX-License-Identifier: MIT
#include "shell/PartialFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace corvix {

namespace {

bool isNewOrRegular(const std::string& path) {
    struct stat info {};
    // A failing lstat is taken as a new file. lstat does not follow links, so a symbolic link
    // counts as not regular.
    return ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

}  // namespace

PartialFile::PartialFile(std::string path)
    : m_final(std::move(path)), m_partial(isNewOrRegular(m_final) ? m_final + ".part" : m_final) {}

PartialFile::~PartialFile() {
    if (!m_committed && !inPlace()) {
        ::unlink(m_partial.c_str());
    }
}

bool PartialFile::commit() {
    // A file written in place has nothing to rename, so it always commits.
    m_committed = inPlace() || std::rename(m_partial.c_str(), m_final.c_str()) == 0;
    return m_committed;
}

}  // namespace corvix
