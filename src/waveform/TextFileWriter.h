// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PosixFile.h"

namespace corvix {

// A text file written through a large buffer, with the line ends of a file opened in text mode
// on the instrument's PC: writeText turns each "\n" into CR LF. A write error is remembered
// and reported by close().
class TextFileWriter {
public:
    // Creates or truncates path.
    explicit TextFileWriter(const std::string& path);

    bool isOpen() const { return m_file.isOpen(); }

    // Text whose "\n" become CR LF.
    void writeText(std::string_view text);
    // Room for at least length characters written straight into the buffer; commit() says how
    // many were used.
    char* room(size_t length);
    void commit(size_t length) { m_used += length; }
    // Flushes and closes; false when anything failed to reach the file.
    bool close();

private:
    static constexpr size_t kBufferSize = 1 << 20;

    void flush();

    PosixFile m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_failed = false;
};

}  // namespace corvix
