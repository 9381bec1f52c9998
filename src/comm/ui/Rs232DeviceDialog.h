// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "shell/UserInterface.h"

class QButtonGroup;
class QGridLayout;

namespace corvix {

// "RS232 Device": port, baud rate, parity, stop bits and data bits of an instrument on a
// serial line, as radio groups.
class Rs232DeviceDialog : public QDialog {
    Q_OBJECT

public:
    Rs232DeviceDialog(QWidget* parent, const SerialAddressForm& form);
    SerialAddressForm form() const;

    static const std::vector<int>& baudRates();

private:
    QButtonGroup* addGroup(const QString& title, const QStringList& labels, int columns,
                           QGridLayout* into, int row, int column);

    QButtonGroup* m_port;
    QButtonGroup* m_baud;
    QButtonGroup* m_parity;
    QButtonGroup* m_stopBits;
    QButtonGroup* m_dataBits;
};

}  // namespace corvix
