// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvix {

// Cuts the chunks of a listing reply into whole lines. A chunk may hold one line, several, or
// a piece of one (a network read stops at its byte count, not at a line end); pieces are joined.
// A line longer than kLongestLine without its "\r\n" is dropped up to its end, so a hostile
// reply cannot grow the buffer or be taken for several lines.
class ListingLineReader {
public:
    static constexpr std::size_t kLongestLine = 320;

    // One read of the link: the chunk (empty when nothing came), or nullopt when the link
    // reported an error.
    using ReadChunk = std::function<std::optional<std::string>()>;

    // attempts: reads tried for one non-empty chunk. addLineEnds: the serial link drops the
    // terminators, so each chunk is one line.
    ListingLineReader(ReadChunk read, int attempts, bool addLineEnds);

    // The next line without its "\r\n"; nullopt once nothing more came or the link failed.
    std::optional<std::string> next();

private:
    // Appends the next non-empty chunk; false when none came.
    bool readMore();

    ReadChunk m_read;
    int m_attempts;
    bool m_addLineEnds;
    bool m_ended = false;
    bool m_skipping = false;  // inside an over-long line
    std::string m_pending;
};

}  // namespace corvix
