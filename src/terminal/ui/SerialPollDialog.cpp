// SPDX-License-Identifier: MIT
#include "terminal/ui/SerialPollDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "terminal/ui/CTerminalOutputView.h"

namespace corvix {

namespace {

// Shows text in the terminal font at the parent's current point size, so hex and binary digits
// line up in columns, and lets the mouse select it for copying.
QLabel* valueLabel(QWidget* parent, const QString& name, const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setFont(CTerminalOutputView::terminalFont(parent->font().pointSize()));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

SerialPollDialog::SerialPollDialog(QWidget* parent, const SerialPollValues& values)
    : QDialog(parent) {
    setWindowTitle("Serial Poll");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Hex", this), 0, 1);
    grid->addWidget(new QLabel("Binary", this), 0, 2);
    // Value i gets grid row i + 1 with its "n." label, hex text and binary text; labels are named
    // "Hex1", "Binary1" and so on.
    for (int i = 0; i < SerialPollValues::kCount; ++i) {
        const uint16_t value = values.values[static_cast<size_t>(i)];
        const QString number = QString::number(i + 1);
        grid->addWidget(new QLabel(number + ".", this), i + 1, 0);
        grid->addWidget(valueLabel(this, "Hex" + number, SerialPollValues::hex(value)), i + 1, 1);
        grid->addWidget(valueLabel(this, "Binary" + number, SerialPollValues::binary(value)), i + 1,
                        2);
    }
    // Only an OK button: the dialog shows values and has nothing to apply or cancel.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

}  // namespace corvix
