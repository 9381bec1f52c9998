// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace corvix {

// "ASCII Panel": the instrument's current set-up as text, which the person can copy or save.
class AsciiPanelDialog : public QDialog {
    Q_OBJECT

public:
    AsciiPanelDialog(const QString& panel, QWidget* parent);

    QPlainTextEdit* textBox() const { return m_text; }
    void copyText();
    // Saves the text with the save dialog; false when cancelled or not written.
    bool saveText();

private:
    QPlainTextEdit* m_text;
};

}  // namespace corvix
