// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

#include "terminal/MacroTable.h"

class QLineEdit;

namespace corvix {

// "Terminal Macros": the names, command strings and repeat counts of the eight macros. OK
// writes them to the profile, and refuses while a repeat count is out of its range.
class MacroEditorDialog : public QDialog {
    Q_OBJECT

public:
    explicit MacroEditorDialog(QWidget* parent = nullptr);

    // The macros as the rows show them now.
    MacroTable table() const;

public slots:
    void accept() override;

private:
    struct Row {
        QLineEdit* name;
        QLineEdit* command;
        QLineEdit* repeat;
    };
    std::array<Row, MacroTable::kCount> m_rows;
};

}  // namespace corvix
