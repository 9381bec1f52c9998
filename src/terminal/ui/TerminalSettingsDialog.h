// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "terminal/TerminalSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace corvix {

// "Terminal Settings": polling, display form, font size and poll rate. OK writes them to
// the profile, and refuses while a value is out of its range.
class TerminalSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit TerminalSettingsDialog(QWidget* parent = nullptr);

    // The settings as the dialog shows them now.
    TerminalSettings settings() const;

public slots:
    void accept() override;

private:
    QCheckBox* m_autoUpdate;
    QRadioButton* m_ascii;
    QRadioButton* m_hex;
    QComboBox* m_fontSize;
    QLineEdit* m_refreshRate;
};

}  // namespace corvix
