// SPDX-License-Identifier: MIT
#include "shell/ui/ProgramArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace corvix {

namespace {

const QColor kScreenTop(16, 40, 72);
const QColor kScreenBottom(6, 14, 28);
const QColor kTrace(255, 214, 64);

// cycles is the number of sine periods across the area, and width is the trace's pen width.
void paintScreen(QPainter& painter, const QRect& area, double cycles, double width) {
    QLinearGradient background(0, area.top(), 0, area.bottom());
    background.setColorAt(0, kScreenTop);
    background.setColorAt(1, kScreenBottom);
    painter.fillRect(area, background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kTrace, width));
    QPainterPath trace;
    // The trace's centre line sits at 68% of the height and swings by 13% of it; on the 220-pixel
    // splash that is 149.6 and 28.6 pixels.
    double middle = area.top() + area.height() * 0.68;
    double swing = area.height() * 0.13;
    for (int x = 0; x <= area.width(); ++x) {
        double phase = 2 * M_PI * cycles * x / area.width();
        // The exponential damps the wave from full swing at the left edge to e^-1.2, about 0.30 of
        // it, at the right edge.
        double y = middle + swing * std::sin(phase) * std::exp(-1.2 * x / area.width());
        if (x == 0) {
            // Each pixel column adds one point to a single connected path; the first point starts
            // it.
            trace.moveTo(area.left() + x, y);
        } else {
            trace.lineTo(area.left() + x, y);
        }
    }
    painter.drawPath(trace);
}

}  // namespace

QPixmap ProgramArt::splash() {
    // The pixmap is not filled first, because paintScreen's gradient covers its whole rectangle.
    QPixmap pixmap(420, 220);
    QPainter painter(&pixmap);
    paintScreen(painter, pixmap.rect(), 3.0, 2.0);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Sans", 30, QFont::Bold));
    painter.drawText(QRect(0, 30, pixmap.width(), 50), Qt::AlignCenter, "Corvix");
    painter.setFont(QFont("Sans", 11));
    painter.drawText(QRect(0, 80, pixmap.width(), 24), Qt::AlignCenter,
                     "Version " CORVIX_VERSION " for Vireon oscilloscopes");
    return pixmap;
}

QIcon ProgramArt::icon() {
    QIcon icon;
    // Three drawn sizes; QIcon scales from the nearest one for other sizes.
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        // The transparent fill keeps clear the one-pixel margin that adjusted leaves around the
        // screen.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintScreen(painter, QRect(0, 0, size, size).adjusted(1, 1, -1, -1), 1.5,
                    std::max(1.0, size / 16.0));
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace corvix
