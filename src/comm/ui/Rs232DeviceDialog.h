// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "comm/SerialPortMap.h"

#include "shell/UserInterface.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;

namespace corvix {

// "RS232 Device": port, baud rate, parity, stop bits and data bits of an instrument on a
// serial line, as radio groups. Each port shows the device it stands for, and the person can
// point the chosen port at any serial device of the machine (or type a path, such as a
// pseudo-terminal's); OK keeps the ports' devices in the profile.
class Rs232DeviceDialog : public QDialog {
    Q_OBJECT

public:
    Rs232DeviceDialog(QWidget* parent, const SerialAddressForm& form);
    SerialAddressForm form() const;
    // The device the chosen port stands for.
    QComboBox* deviceChoice() const { return m_device; }

    static const std::vector<int>& baudRates();

    void accept() override;

private:
    QWidget* createDeviceRow();
    void showPortDevice();
    void takeDevice(const QString& path);
    void labelPort(int index);

    QButtonGroup* addGroup(const QString& title, const QStringList& labels, int columns,
                           QGridLayout* into, int row, int column);

    QButtonGroup* m_port;
    QButtonGroup* m_baud;
    QButtonGroup* m_parity;
    QButtonGroup* m_stopBits;
    QButtonGroup* m_dataBits;
    QComboBox* m_device = nullptr;
    std::array<QString, SerialPortMap::kPortCount> m_devices;
};

}  // namespace corvix
