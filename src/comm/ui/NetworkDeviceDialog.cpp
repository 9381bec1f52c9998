// SPDX-License-Identifier: MIT
#include "comm/ui/NetworkDeviceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "comm/DeviceResource.h"

namespace corvix {

NetworkDeviceDialog::NetworkDeviceDialog(QWidget* parent, const QString& host)
    : QDialog(parent), m_host(new QLineEdit(host, this)) {
    setWindowTitle("Network Device");
    m_host->setObjectName("Host");
    // The link keeps at most 255 characters of the host text.
    m_host->setMaxLength(255);
    m_host->setMinimumWidth(260);
    m_host->setPlaceholderText("192.168.0.20 or scope.example.com");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK only for a text the link can use: a host and at most a port from 1 to 65535.
    auto updateOk = [this, ok] {
        std::string error;
        ok->setEnabled(
            DeviceResource::parse("net:" + this->host().toStdString(), error).has_value());
    };
    connect(m_host, &QLineEdit::textChanged, this, updateOk);
    updateOk();
    auto* layout = new QFormLayout(this);
    layout->addRow("IP address or host name:", m_host);
    layout->addRow(buttons);
}

QString NetworkDeviceDialog::host() const {
    return m_host->text().trimmed();
}

}  // namespace corvix
