// SPDX-License-Identifier: MIT
#include "comm/ui/GpibDeviceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace corvix {

// The spin boxes start at the board and address given. QSpinBox moves a value outside its range to
// the nearer end, so board() and address() only ever return numbers within the ranges set here.
GpibDeviceDialog::GpibDeviceDialog(QWidget* parent, int board, int address)
    : QDialog(parent), m_address(new QSpinBox(this)), m_board(new QSpinBox(this)) {
    setWindowTitle("GPIB Device");
    m_address->setObjectName("Address");
    m_address->setRange(1, 31);
    m_address->setValue(address);
    m_board->setObjectName("Board");
    m_board->setRange(0, 3);
    m_board->setValue(board);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("GPIB Address (1-30)", m_address);
    layout->addRow("GPIB Board \nDefault = GPIB0 = 0", m_board);
    layout->addRow(buttons);
}

// board() and address() read the spin boxes as they stand and keep no copy, so after the dialog
// closes they report what the person left there.
int GpibDeviceDialog::board() const {
    return m_board->value();
}

int GpibDeviceDialog::address() const {
    return m_address->value();
}

}  // namespace corvix
