// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvix {

// A file descriptor that is closed on every path, with the loops that a short write or an
// interrupted call need.
class PosixFile {
public:
    PosixFile(const std::string& path, int flags, int mode = 0644);
    ~PosixFile();
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // errno of the failed open, read or write.
    int error() const { return m_error; }

    bool writeAll(const void* data, size_t length);
    // Fills exactly length bytes; false on an error or an early end of file.
    bool readExactly(void* data, size_t length);
    // Closes now and tells whether the data reached the file system (a full disk may only
    // show here).
    bool close();

    // Creates folder and its missing parents.
    static void makeFolders(const std::string& folder);

private:
    int m_fd;
    int m_error = 0;
};

}  // namespace corvix
