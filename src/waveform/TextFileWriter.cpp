// SPDX-License-Identifier: MIT
#include "waveform/TextFileWriter.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace corvix {

// m_partial is declared before m_file, so it already exists when m_file opens m_partial.path().
// The data goes there, truncated, and only close() gives it the real name.
TextFileWriter::TextFileWriter(const std::string& path)
    : m_partial(path), m_file(m_partial.path(), O_WRONLY | O_CREAT | O_TRUNC) {}

void TextFileWriter::writeText(std::string_view text) {
    for (char c : text) {
        // Two bytes are asked for each character, the most one can become. commit keeps only those
        // used.
        char* out = room(2);
        if (c == '\n') {
            out[0] = '\r';
            out[1] = '\n';
            commit(2);
        } else {
            out[0] = c;
            commit(1);
        }
    }
}

char* TextFileWriter::room(size_t length) {
    // Flushes when the request would pass the larger of kBufferSize and the buffer's size. A
    // request bigger than kBufferSize on an empty buffer just grows the buffer to fit it.
    if (m_used + length > std::max(kBufferSize, m_buffer.size())) {
        flush();
    }
    // The buffer grows with what is written, so a short file never costs the whole buffer.
    if (m_buffer.size() < m_used + length) {
        m_buffer.resize(m_used + length);
    }
    m_room = length;
    return m_buffer.data() + m_used;
}

void TextFileWriter::commit(size_t length) {
    if (length > m_room) {
        fail();
        return;
    }
    m_used += length;
    m_room = 0;
}

void TextFileWriter::print(size_t length, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // One more for the terminator snprintf always writes; the next text overwrites it.
    int written = std::vsnprintf(room(length + 1), length + 1, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needed, so a value above length means it was cut
    // off.
    if (written < 0 || static_cast<size_t>(written) > length) {
        fail();
        return;
    }
    commit(static_cast<size_t>(written));
}

void TextFileWriter::fail() {
    m_failed = true;
    m_room = 0;
}

void TextFileWriter::flush() {
    // After a failure nothing more is written, yet m_used still returns to 0 so the buffer is
    // reused.
    if (m_used > 0 && !m_failed && !m_file.writeAll(m_buffer.data(), m_used)) {
        m_failed = true;
    }
    m_used = 0;
}

bool TextFileWriter::close() {
    flush();
    bool closed = m_file.close();
    // Short-circuit: the name is given only when closing and every write both succeeded.
    return closed && !m_failed && m_partial.commit();
}

}  // namespace corvix
