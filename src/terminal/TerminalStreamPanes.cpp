// SPDX-License-Identifier: MIT
#include "terminal/TerminalStreamPanes.h"

namespace corvix {

void TerminalStreamPanes::outputAppended(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '\r' is dropped only when a '\n' follows it in the same text, so "a\r\nb" becomes
        // "a\nb". A lone '\r', or one that ends the text, is kept.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lines += text[i];
        }
    }
    m_out << lines << std::flush;
}

}  // namespace corvix
