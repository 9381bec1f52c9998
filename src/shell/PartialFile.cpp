// SPDX-License-Identifier: MIT
#include "shell/PartialFile.h"

#include <unistd.h>

#include <cstdio>

namespace corvix {

PartialFile::PartialFile(std::string path)
    : m_final(std::move(path)), m_partial(m_final + ".part") {}

PartialFile::~PartialFile() {
    if (!m_committed) {
        ::unlink(m_partial.c_str());
    }
}

bool PartialFile::commit() {
    m_committed = std::rename(m_partial.c_str(), m_final.c_str()) == 0;
    return m_committed;
}

}  // namespace corvix
