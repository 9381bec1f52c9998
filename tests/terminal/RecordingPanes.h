// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "terminal/TerminalPanes.h"

namespace corvix::test {

// Panes that keep what a terminal session shows them.
class RecordingPanes : public TerminalPanes {
public:
    std::string shown;  // the output as the window would show it
    std::string input;
    std::vector<std::string> clipboard;
    int replaced = 0;

    void outputAppended(const std::string& text) override { shown += text; }
    void outputReplaced(const std::string& output) override {
        shown = output;
        ++replaced;
    }
    void inputAppended(const std::string& text) override { input += text; }
    void copyToClipboard(const std::string& text) override { clipboard.push_back(text); }
};

}  // namespace corvix::test
