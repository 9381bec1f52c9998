// SPDX-License-Identifier: MIT
#include "waveform/TextFileWriter.h"

#include <fcntl.h>

namespace corvix {

TextFileWriter::TextFileWriter(const std::string& path)
    : m_file(path, O_WRONLY | O_CREAT | O_TRUNC) {
    if (m_file.isOpen()) {
        m_buffer.resize(kBufferSize);
    }
}

void TextFileWriter::writeText(std::string_view text) {
    for (char c : text) {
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
    if (m_buffer.size() - m_used < length) {
        flush();
        if (m_buffer.size() < length) {
            m_buffer.resize(length);
        }
    }
    return m_buffer.data() + m_used;
}

void TextFileWriter::flush() {
    if (m_used > 0 && !m_failed && !m_file.writeAll(m_buffer.data(), m_used)) {
        m_failed = true;
    }
    m_used = 0;
}

bool TextFileWriter::close() {
    flush();
    bool closed = m_file.close();
    return closed && !m_failed;
}

}  // namespace corvix
