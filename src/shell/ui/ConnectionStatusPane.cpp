// SPDX-License-Identifier: MIT
#include "shell/ui/ConnectionStatusPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace corvix {

namespace {

using State = ConnectionState::State;

// The size is in logical pixels. mark multiplies it by the screen's ratio so the circle stays
// sharp on high-density screens.
constexpr int kMarkSize = 10;

// Connected and Reconnected share green, NotAnswering is amber and Lost is red. Unknown breaks out
// of the switch and gets the grey below.
QColor markColor(State state) {
    switch (state) {
        case State::Connected:
        case State::Reconnected:
            return QColor(46, 160, 67);
        case State::NotAnswering:
            return QColor(219, 158, 0);
        case State::Lost:
            return QColor(207, 34, 46);
        case State::Unknown:
            break;
    }
    return QColor(140, 140, 140);
}

// At ratio 2 the pixmap holds 20×20 device pixels but is laid out as 10×10. The circle is inset
// half a pixel and drawn one pixel smaller, so its antialiased outline, a darker shade of the
// fill, is not clipped at the edges.
QPixmap mark(State state, qreal ratio) {
    QPixmap pixmap(QSize(kMarkSize, kMarkSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(markColor(state).darker(130));
    painter.setBrush(markColor(state));
    painter.drawEllipse(QRectF(0.5, 0.5, kMarkSize - 1, kMarkSize - 1));
    return pixmap;
}

// A failed state says why right there; a good one keeps the old reason for the tool tip.
bool showsReason(State state) {
    return state == State::NotAnswering || state == State::Lost;
}

}  // namespace

// Calling setConnection with a default ConnectionState gives the mark and the text a first value
// before any connection is reported.
ConnectionStatusPane::ConnectionStatusPane(QWidget* parent)
    : QWidget(parent), m_mark(new QLabel(this)), m_text(new QLabel(this)) {
    setObjectName("ConnectionPane");
    m_text->setObjectName("ConnectionText");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(m_mark);
    layout->addWidget(m_text);
    setConnection(ConnectionState());
}

// With state Lost and reason "timeout", the label shows the state's name, a colon and "timeout".
// For Connected it shows the name alone, while the tool tip still carries any non-empty reason.
// The mark is redrawn at the widget's current pixel ratio on every call.
void ConnectionStatusPane::setConnection(const ConnectionState& connection) {
    QString state = ConnectionState::name(connection.state());
    QString reason = QString::fromStdString(connection.reason());
    m_mark->setPixmap(mark(connection.state(), devicePixelRatioF()));
    m_text->setText(showsReason(connection.state()) && !reason.isEmpty() ? state + ": " + reason
                                                                         : state);
    setToolTip(reason.isEmpty() ? state : state + "\nLast failure: " + reason);
}

QString ConnectionStatusPane::text() const {
    return m_text->text();
}

}  // namespace corvix
