// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QSpinBox;

namespace corvix {

// "GPIB Device": the primary address and the board of an instrument on GPIB.
class GpibDeviceDialog : public QDialog {
    Q_OBJECT

public:
    GpibDeviceDialog(QWidget* parent, int board, int address);
    int board() const;
    int address() const;

private:
    QSpinBox* m_address;
    QSpinBox* m_board;
};

}  // namespace corvix
