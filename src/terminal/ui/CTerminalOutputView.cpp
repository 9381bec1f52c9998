// SPDX-License-Identifier: MIT
#include "terminal/ui/CTerminalOutputView.h"

#include <QScrollBar>
#include <QTextCursor>

namespace corvix {

CTerminalOutputView::CTerminalOutputView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("TerminalOutput");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Selection flags without editing flags let the read-only text still be selected and copied.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CTerminalOutputView::appendAtEnd(const std::string& text) {
    // Insert through a cursor of our own so that a selection the person is making stays.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(paneText(text));
    // Scrolling to the maximum after each insert keeps the newest output in view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CTerminalOutputView::replaceAll(const std::string& text) {
    // setPlainText replaces the whole document, so any selection goes, unlike appendAtEnd.
    setPlainText(paneText(text));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QFont CTerminalOutputView::terminalFont(int points) {
    QFont font("Courier New");
    // The TypeWriter hint lets Qt fall back to a monospace family when Courier New is not
    // installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(points);
    return font;
}

QString CTerminalOutputView::paneText(const std::string& text) {
    // Bytes are read as Latin-1, so every byte becomes exactly one character and none is refused
    // as bad UTF-8.
    QString pane = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    pane.remove('\r');
    return pane;
}

}  // namespace corvix
