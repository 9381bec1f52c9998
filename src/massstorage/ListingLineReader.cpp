// SPDX-License-Identifier: MIT
#include "massstorage/ListingLineReader.h"

#include <utility>

namespace corvix {

// Fewer than one attempt is raised to one, so readMore always reads at least once.
ListingLineReader::ListingLineReader(ReadChunk read, int attempts, bool addLineEnds)
    : m_read(std::move(read)),
      m_attempts(attempts < 1 ? 1 : attempts),
      m_addLineEnds(addLineEnds) {}

std::optional<std::string> ListingLineReader::next() {
    while (true) {
        const std::size_t end = m_pending.find("\r\n");
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 2);
            // Drops the line ending a skipped over-long line, or any line longer than
            // kLongestLine; exchange clears the skipping flag within the same test.
            if (std::exchange(m_skipping, false) || line.size() > kLongestLine) {
                continue;
            }
            return line;
        }
        // Example: 400 bytes with no "\r\n" yet are thrown away and skipping is set, so the bytes
        // up to the next "\r\n" are dropped as that line's tail.
        if (m_pending.size() > kLongestLine) {
            m_pending.clear();
            m_skipping = true;
        }
        // Once ended, no further reads are tried, and later calls only drain what is pending.
        if (m_ended || !readMore()) {
            m_ended = true;
            // What came last without its line end is still a line.
            if (m_pending.empty() || m_skipping) {
                return std::nullopt;
            }
            return std::exchange(m_pending, std::string());
        }
    }
}

bool ListingLineReader::readMore() {
    for (int attempt = 0; attempt < m_attempts; ++attempt) {
        // A failed read stops at once; only empty chunks use up the further attempts.
        std::optional<std::string> chunk = m_read();
        if (!chunk) {
            return false;
        }
        if (!chunk->empty()) {
            m_pending += *chunk;
            if (m_addLineEnds) {
                m_pending += "\r\n";
            }
            return true;
        }
    }
    return false;
}

}  // namespace corvix
