// SPDX-License-Identifier: MIT
#include "io/UniqueFd.h"

#include <unistd.h>

namespace corvix::sim {

UniqueFd::~UniqueFd() {
    reset();
}

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // A self-move is skipped, because reset would close the very descriptor this object keeps.
    if (this != &other) {
        reset(other.fd_);
        other.fd_ = -1;
    }
    return *this;
}

// Negative values mean empty and are never closed.
void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

}  // namespace corvix::sim
