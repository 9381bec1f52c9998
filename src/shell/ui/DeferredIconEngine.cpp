// SPDX-License-Identifier: MIT
#include "shell/ui/DeferredIconEngine.h"

#include <QPainter>

namespace corvix {

// m_make builds the wrapped icon on first use, and the result is kept. Every query below then
// shares one icon, and the cost is paid only on the first request.
const QIcon& DeferredIconEngine::icon() {
    if (!m_icon) {
        m_icon = m_make();
    }
    return *m_icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    // Painting goes through the same icon, centred in rect.
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    // The size asked for is in device pixels; QIcon takes it in its own and the scale apart.
    const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
    return icon().pixmap(logical, scale, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

}  // namespace corvix
