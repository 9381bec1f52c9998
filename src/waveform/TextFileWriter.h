// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PartialFile.h"
#include "shell/PosixFile.h"

namespace corvix {

// A text file written through a large buffer, with the line ends of a file opened in text mode
// on the instrument's PC: writeText turns each "\n" into CR LF. A write error is remembered
// and reported by close(). The file takes its name only when close() succeeds: a writer that
// fails or gives up before leaves whatever had that name before.
class TextFileWriter {
public:
    explicit TextFileWriter(const std::string& path);

    bool isOpen() const { return m_file.isOpen(); }

    // Text whose "\n" become CR LF.
    void writeText(std::string_view text);
    // Room for at least length characters written straight into the buffer; commit() says how
    // many were used. Committing more than the room given (the length snprintf wanted, say)
    // keeps nothing and fails the file: those characters were cut off or overran the room.
    char* room(size_t length);
    void commit(size_t length);
    // printf's text of format, which must fit in length characters; a longer one is not
    // written and fails the file.
    void print(size_t length, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Flushes, closes and gives the file its name; false when anything failed to reach it.
    bool close();

private:
    static constexpr size_t kBufferSize = 1 << 20;

    void flush();
    void fail();

    PartialFile m_partial;
    PosixFile m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    size_t m_room = 0;
    bool m_failed = false;
};

}  // namespace corvix
