// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "comm/ConnectionState.h"

class QLabel;

namespace corvix {

// The status bar's view of the connection to the active instrument: a coloured mark and the
// state, with the reason of the last failure beside a failed state and in the tool tip.
class ConnectionStatusPane : public QWidget {
    Q_OBJECT

public:
    explicit ConnectionStatusPane(QWidget* parent = nullptr);

    void setConnection(const ConnectionState& connection);
    QString text() const;

private:
    QLabel* m_mark;
    QLabel* m_text;
};

}  // namespace corvix
