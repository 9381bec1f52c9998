// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// What a terminal session needs from the window that shows it: the panes and the clipboard.
// The session owns the output text; the window shows it and never edits it. Texts use "\r\n"
// line ends and are plain ASCII.
class TerminalPanes {
public:
    virtual ~TerminalPanes() = default;

    // text was added at the end of the output.
    virtual void outputAppended(const std::string& text) = 0;
    // The output was cut or cleared: show all of it anew.
    virtual void outputReplaced(const std::string& output) = 0;
    // A macro echoes its command line at the end of the input pane.
    virtual void inputAppended(const std::string& text) = 0;
    // Puts text on the clipboard: the output when it is full and the person chose to keep it.
    virtual void copyToClipboard(const std::string& text) = 0;
};

}  // namespace corvix
