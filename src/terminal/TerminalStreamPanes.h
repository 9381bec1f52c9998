// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "terminal/TerminalPanes.h"

namespace corvix {

// The panes of a terminal without a window: what arrives in the output is written to a
// stream with the line ends of a Linux console. Nothing is kept, so there is nothing to move
// to a clipboard or to show again.
class TerminalStreamPanes : public TerminalPanes {
public:
    explicit TerminalStreamPanes(std::ostream& out) : m_out(out) {}

    void outputAppended(const std::string& text) override;
    void outputReplaced(const std::string&) override {}
    void inputAppended(const std::string&) override {}
    void copyToClipboard(const std::string&) override {}

private:
    std::ostream& m_out;
};

}  // namespace corvix
