// SPDX-License-Identifier: MIT
#include "comm/ui/Rs232DeviceDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/AppContext.h"

namespace corvix {

namespace {

// Faster rates stay in the list as disabled buttons. When the dialog opens, a stored rate above
// this one is shown as 19200.
constexpr int kHighestEnabledBaud = 19200;

// Returns the position of value in values, or fallback when it is absent. For example, 9600 in
// baudRates() gives 6, and 12345 gives fallback.
int indexOf(const std::vector<int>& values, int value, int fallback) {
    auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? fallback : static_cast<int>(it - values.begin());
}

// An id with no button gets null from button(), so the group is left as it is.
void check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
    }
}

}  // namespace

// The baud group's button ids are positions in this list. The constructor and form() translate
// between ids and rates through it, so reordering the list changes which rate each id means.
const std::vector<int>& Rs232DeviceDialog::baudRates() {
    static const std::vector<int> rates = {110,  300,   600,   1200,  2400,  4800,
                                           9600, 14400, 19200, 38400, 57600, 115200};
    return rates;
}

// Makes one radio button per label, with ids 0, 1, 2 and so on in label order, placed row by row
// in the given number of columns. For example, 12 rates in 3 columns fill 4 rows. QButtonGroup is
// exclusive by default, so only one button per group is checked.
QButtonGroup* Rs232DeviceDialog::addGroup(const QString& title, const QStringList& labels,
                                          int columns, QGridLayout* into, int row, int column) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(labels[i], box);
        group->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    into->addWidget(box, row, column);
    return group;
}

Rs232DeviceDialog::Rs232DeviceDialog(QWidget* parent, const SerialAddressForm& form)
    : QDialog(parent) {
    setWindowTitle("RS232 Device");
    QStringList rates;
    for (int rate : baudRates()) {
        rates << QString::number(rate);
    }
    auto* grid = new QGridLayout;
    m_port = addGroup("RS232 Port", {"COM1", "COM2", "COM3", "COM4"}, 1, grid, 0, 0);
    m_baud = addGroup("Baud Rate", rates, 3, grid, 0, 1);
    m_parity = addGroup("Parity", {"None", "Odd", "Even"}, 1, grid, 1, 0);
    m_stopBits = addGroup("Stop Bits", {"1", "1.5", "2"}, 1, grid, 1, 1);
    m_dataBits = addGroup("Data Bits", {"7", "8"}, 1, grid, 1, 2);
    // The faster rates are offered, as the instruments have them, but not yet supported.
    for (int i = 0; i < static_cast<int>(baudRates().size()); ++i) {
        m_baud->button(i)->setEnabled(baudRates()[static_cast<size_t>(i)] <= kHighestEnabledBaud);
    }

    // form.port counts from 1. Clamping to 1..4 and subtracting 1 gives button ids 0..3, so a
    // stored port 7 shows as COM4.
    check(m_port, std::clamp(form.port, 1, 4) - 1);
    int defaultBaud = indexOf(baudRates(), 19200, 0);
    // A stored rate that is not in the list shows as 19200. So does a rate whose button is
    // disabled, such as 38400.
    int baud = indexOf(baudRates(), form.baudRate, defaultBaud);
    check(m_baud, m_baud->button(baud)->isEnabled() ? baud : defaultBaud);
    check(m_parity, std::clamp(form.parity, 0, 2));
    check(m_stopBits, std::clamp(form.stopBits, 0, 2));
    // Any data-bit count other than 7 shows as 8.
    check(m_dataBits, form.dataBits == 7 ? 0 : 1);
    // The device row is built after m_port has a checked button, because it fills its combo box
    // from the checked port.
    QWidget* deviceRow = createDeviceRow();

    auto* note =
        new QLabel("Note: Baud-Rates higher than 19.2k are disabled for this release.", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(deviceRow);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

// Copies each numbered port's device from the profile's serial-port map into m_devices, offers the
// machine's serial devices in an editable combo box, and labels every port button with its device.
// Edits stay in m_devices until accept() writes them back.
QWidget* Rs232DeviceDialog::createDeviceRow() {
    SerialPortMap ports(profile());
    for (int number = 1; number <= SerialPortMap::kPortCount; ++number) {
        m_devices[static_cast<size_t>(number - 1)] = QString::fromStdString(ports.device(number));
    }
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    m_device = new QComboBox(row);
    m_device->setEditable(true);
    m_device->setToolTip("The serial device the chosen port stands for; a path can be typed");
    for (const std::string& path : SerialPortMap::serialDevices()) {
        m_device->addItem(QString::fromStdString(path));
    }
    line->addWidget(new QLabel("Device for the chosen port:", row));
    line->addWidget(m_device, 1);
    for (int i = 0; i < SerialPortMap::kPortCount; ++i) {
        labelPort(i);
    }
    // The combo box is filled and set before its signals are connected, so building the row never
    // runs takeDevice.
    showPortDevice();
    connect(m_port, &QButtonGroup::idClicked, this, &Rs232DeviceDialog::showPortDevice);
    connect(m_device, &QComboBox::currentTextChanged, this, &Rs232DeviceDialog::takeDevice);
    return row;
}

// With no port checked, checkedId() is -1 and COM1's entry is shown. The blocker stops
// currentTextChanged, so putting the text in the box does not send it back through takeDevice.
void Rs232DeviceDialog::showPortDevice() {
    const QString& path = m_devices[static_cast<size_t>(std::max(0, m_port->checkedId()))];
    QSignalBlocker quiet(m_device);
    m_device->setCurrentText(path);
}

// Every edit in the combo box, typed or chosen, becomes the checked port's device at once,
// trimmed, and relabels that port's button.
void Rs232DeviceDialog::takeDevice(const QString& path) {
    int index = std::max(0, m_port->checkedId());
    m_devices[static_cast<size_t>(index)] = path.trimmed();
    labelPort(index);
}

// For example, index 1 with device /dev/ttyS1 is labelled "COM2  (/dev/ttyS1)".
void Rs232DeviceDialog::labelPort(int index) {
    m_port->button(index)->setText(
        QString("COM%1  (%2)").arg(index + 1).arg(m_devices[static_cast<size_t>(index)]));
}

// Writes back only the ports whose device is non-empty and differs from the profile's, so clearing
// a port's text keeps its old device. The caller reads the rest of the settings through form().
void Rs232DeviceDialog::accept() {
    SerialPortMap ports(profile());
    for (int number = 1; number <= SerialPortMap::kPortCount; ++number) {
        const QString& path = m_devices[static_cast<size_t>(number - 1)];
        if (!path.isEmpty() && path.toStdString() != ports.device(number)) {
            ports.setDevice(number, path.toStdString());
        }
    }
    QDialog::accept();
}

// Turns checked ids back into values: port ids 0..3 become 1..4, and the baud id indexes
// baudRates(), falling back to the first rate when none is checked. Data-bit id 0 means 7 and id 1
// means 8. Parity and stop bits are passed on as ids.
SerialAddressForm Rs232DeviceDialog::form() const {
    SerialAddressForm form;
    form.port = m_port->checkedId() + 1;
    form.baudRate = baudRates()[static_cast<size_t>(std::max(0, m_baud->checkedId()))];
    form.parity = m_parity->checkedId();
    form.stopBits = m_stopBits->checkedId();
    form.dataBits = m_dataBits->checkedId() == 0 ? 7 : 8;
    return form;
}

}  // namespace corvix
