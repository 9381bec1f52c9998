// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <string>

namespace corvix {

// The terminal's lower pane: what the instrument sent, shown as the terminal session keeps
// it. The person can read, select and copy it but not edit it.
class CTerminalOutputView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CTerminalOutputView(QWidget* parent = nullptr);

    void appendAtEnd(const std::string& text);
    void replaceAll(const std::string& text);

    // Courier New, or the nearest fixed-pitch font, at points: the font of both panes.
    static QFont terminalFont(int points);
    // The terminal's "\r\n" text as the pane holds it: a carriage return is no line break of
    // its own in an edit control, so it is left out.
    static QString paneText(const std::string& text);
};

}  // namespace corvix
