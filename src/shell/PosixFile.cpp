// SPDX-License-Identifier: MIT
#include "shell/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvix {

PosixFile::PosixFile(const std::string& path, int flags, int mode)
    : m_fd(::open(path.c_str(), flags | O_CLOEXEC, mode)) {
    if (m_fd < 0) {
        m_error = errno;
    }
}

PosixFile::~PosixFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool PosixFile::writeAll(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        ssize_t written = ::write(m_fd, bytes, length);
        // A signal that interrupts the call before any byte moves is retried. A short write
        // advances the pointer and writes the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO keeps error() non-zero.
            m_error = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool PosixFile::readExactly(void* data, size_t length) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (length > 0) {
        ssize_t got = ::read(m_fd, bytes, length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            m_error = got < 0 ? errno : EIO;
            return false;
        }
        bytes += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool PosixFile::close() {
    int fd = m_fd;
    // The descriptor is cleared first so the destructor never closes it twice. Closing a file that
    // is not open returns false.
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0) {
        m_error = errno;
        return false;
    }
    return fd >= 0;
}

void PosixFile::makeFolders(const std::string& folder) {
    // The search starts at index 1 so a leading slash gives no empty first part. Each prefix is
    // created in turn: "/a/b" makes "/a" and then "/a/b", and an existing folder just makes mkdir
    // fail.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty()) {
            ::mkdir(part.c_str(), 0755);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
}

}  // namespace corvix
