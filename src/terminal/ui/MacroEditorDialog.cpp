// SPDX-License-Identifier: MIT
#include "terminal/ui/MacroEditorDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace corvix {

namespace {

// Five digits let the repeat box take up to 99999; the real range is enforced only when OK is
// pressed.
constexpr int kRepeatDigits = 5;

// Makes a line edit prefilled with value and named, for example "Name3", so each box can be found
// by its object name.
QLineEdit* field(QWidget* parent, const QString& name, const std::string& value) {
    auto* edit = new QLineEdit(QString::fromStdString(value), parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

MacroEditorDialog::MacroEditorDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Terminal Macros");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Macro Name", this), 0, 1);
    grid->addWidget(new QLabel("Command String", this), 0, 2);
    grid->addWidget(new QLabel("Repeat", this), 0, 3);
    // The rows start from the stored table, so Cancel leaves the profile as it was.
    const MacroTable stored = MacroTable::load();
    // Digits only; whether the count lies in its range is checked on OK, with a message.
    auto* digits = new QRegularExpressionValidator(
        QRegularExpression(QString("[0-9]{0,%1}").arg(kRepeatDigits)), this);
    // Macro i fills grid row i + 1 under the header and is labelled from 1: macros[0] becomes row
    // 1 with "1.", "Name1", "Command1" and "Repeat1".
    for (int i = 0; i < MacroTable::kCount; ++i) {
        const Macro& macro = stored.macros[static_cast<size_t>(i)];
        const QString number = QString::number(i + 1);
        Row& row = m_rows[static_cast<size_t>(i)];
        row.name = field(this, "Name" + number, macro.name);
        row.command = field(this, "Command" + number, macro.command);
        row.command->setMinimumWidth(320);
        row.repeat = field(this, "Repeat" + number, std::to_string(macro.repeat));
        // One validator serves every repeat box; it is parented to the dialog, so it lives as long
        // as all the boxes.
        row.repeat->setValidator(digits);
        row.repeat->setMaximumWidth(70);
        grid->addWidget(new QLabel(number + ".", this), i + 1, 0);
        grid->addWidget(row.name, i + 1, 1);
        grid->addWidget(row.command, i + 1, 2);
        grid->addWidget(row.repeat, i + 1, 3);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK is wired to this class's accept, not QDialog's, so the dialog closes only after the table
    // is saved.
    connect(buttons, &QDialogButtonBox::accepted, this, &MacroEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(
        "Use ALT+Fn, where 'n' is the macro number as a shortcut to execute a macro.", this));
    layout->addWidget(buttons);
}

MacroTable MacroEditorDialog::table() const {
    MacroTable table;
    // A fresh table is built from the boxes' text alone; toInt gives 0 for text that is no number.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Macro& macro = table.macros[i];
        macro.name = m_rows[i].name->text().toStdString();
        macro.command = m_rows[i].command->text().toStdString();
        // An empty box counts as 0, which the range check refuses.
        macro.repeat = m_rows[i].repeat->text().toInt();
    }
    return table;
}

void MacroEditorDialog::accept() {
    MacroTable edited = table();
    // When saving fails the dialog stays open; a nonnegative invalidRow picks the repeat box to
    // focus and select so the count can be typed again.
    if (!edited.save()) {
        int row = edited.invalidRow();
        if (row >= 0) {
            m_rows[static_cast<size_t>(row)].repeat->setFocus();
            m_rows[static_cast<size_t>(row)].repeat->selectAll();
        }
        return;
    }
    QDialog::accept();
}

}  // namespace corvix
