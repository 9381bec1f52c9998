// SPDX-License-Identifier: MIT
#include "MemoryFile.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace corvix::fuzz {

// Created once, on first call, and the descriptor is never closed here, so the path stays valid
// for the whole process.
const std::string& memoryFilePath() {
    static const std::string path = [] {
        int fd = ::memfd_create("corvix-fuzz-export", MFD_CLOEXEC);
        // Aborting means exports never fall back to a file on disk.
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

}  // namespace corvix::fuzz
