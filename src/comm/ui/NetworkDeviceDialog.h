// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLineEdit;

namespace corvix {

// "Network Device": the host name or address of an instrument on the network.
class NetworkDeviceDialog : public QDialog {
    Q_OBJECT

public:
    NetworkDeviceDialog(QWidget* parent, const QString& host);
    QString host() const;

private:
    QLineEdit* m_host;
};

}  // namespace corvix
