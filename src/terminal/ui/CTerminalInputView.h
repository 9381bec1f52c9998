// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QMenu;

namespace corvix {

// The terminal's upper pane, where commands are typed. Enter hands the line holding the
// caret to the terminal before the line break goes in; Up and Down on the last line bring
// back the lines entered before.
class CTerminalInputView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CTerminalInputView(QWidget* parent = nullptr);

    // The menu a right click opens.
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }
    void appendAtEnd(const std::string& text);

signals:
    void lineEntered(const QString& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void remember(const QString& line);
    // Puts the history entry step places older (-1) or newer (+1) on the last line; false
    // when there is none that way, so the key moves the caret as usual.
    bool recall(int step);
    bool caretOnLastLine() const;

    QMenu* m_contextMenu = nullptr;
    QStringList m_history;
    qsizetype m_recalled = 0;  // m_history.size() while the last line is the person's own
};

}  // namespace corvix
