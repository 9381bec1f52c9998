// SPDX-License-Identifier: MIT
#include "terminal/ui/CTerminalInputView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>

#include "terminal/ui/CTerminalOutputView.h"

namespace corvix {

namespace {

// Upper bound on remembered lines: storing a 101st entry drops the oldest, so recall reaches at
// most 100 steps back.
constexpr qsizetype kHistoryLength = 100;

}  // namespace

CTerminalInputView::CTerminalInputView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("TerminalInput");
    // With no wrapping, each typed command stays one text block, so the block under the caret is
    // exactly the line Enter hands on.
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void CTerminalInputView::appendAtEnd(const std::string& text) {
    // The widget's own caret is moved to the end first, so the text lands after anything typed and
    // the caret follows it.
    moveCursor(QTextCursor::End);
    insertPlainText(CTerminalOutputView::paneText(text));
}

void CTerminalInputView::keyPressEvent(QKeyEvent* event) {
    // The keypad bit is masked out so the keypad's Enter and arrows count as plain, while
    // Shift+Enter or Ctrl+Up fall through to the default handling.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The line is read before the base handler inserts the break; afterwards the caret would
        // sit on the new empty block.
        QString line = textCursor().block().text();
        remember(line);
        emit lineEntered(line);
        // The base handler then puts in the line break, so the entered line stays visible above
        // the new caret line.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Up and Down recall only on the last block; when recall returns false, for example Down while
    // already past the newest entry, the key moves the caret as usual.
    if (plain && caretOnLastLine() &&
        ((event->key() == Qt::Key_Up && recall(-1)) ||
         (event->key() == Qt::Key_Down && recall(+1)))) {
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CTerminalInputView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_contextMenu) {
        m_contextMenu->exec(event->globalPos());
        return;
    }
    QPlainTextEdit::contextMenuEvent(event);
}

// Empty lines and a repeat of the newest entry are not stored, so entering the same command twice
// keeps one entry; either way recall starts again just past the newest.
void CTerminalInputView::remember(const QString& line) {
    if (!line.isEmpty() && (m_history.isEmpty() || m_history.last() != line)) {
        m_history << line;
        if (m_history.size() > kHistoryLength) {
            m_history.removeFirst();
        }
    }
    m_recalled = m_history.size();
}

bool CTerminalInputView::recall(int step) {
    // Position m_history.size() is the person's own line: with 3 entries and m_recalled 3, Up
    // gives 2, the newest, and Down gives 4, which is refused.
    qsizetype target = m_recalled + step;
    if (target < 0 || target > m_history.size()) {
        return false;
    }
    m_recalled = target;
    // The whole caret block is selected and replaced, leaving the caret at the end of the inserted
    // text; the position past the newest inserts an empty string and clears the line.
    QTextCursor line = textCursor();
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.insertText(target < m_history.size() ? m_history[target] : QString());
    setTextCursor(line);
    return true;
}

bool CTerminalInputView::caretOnLastLine() const {
    return textCursor().block() == document()->lastBlock();
}

}  // namespace corvix
