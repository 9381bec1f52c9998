// SPDX-License-Identifier: MIT
#include "shell/ui/SplashWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace corvix {

namespace {

constexpr int kShowMs = 3500;

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SplashWindow");
    setFixedSize(picture().size());
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    QTimer::singleShot(kShowMs, this, &QWidget::close);
    // Any key or button pressed anywhere in the program dismisses it.
    qApp->installEventFilter(this);
}

QPixmap SplashWindow::picture() {
    QPixmap pixmap(420, 220);
    QPainter painter(&pixmap);
    QLinearGradient background(0, 0, 0, pixmap.height());
    background.setColorAt(0, QColor(16, 40, 72));
    background.setColorAt(1, QColor(6, 14, 28));
    painter.fillRect(pixmap.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 214, 64), 2));
    QPainterPath trace;
    for (int x = 0; x <= pixmap.width(); x += 2) {
        double y = 150 + 28 * std::sin(x / 22.0) * std::exp(-x / 500.0);
        if (x == 0) {
            trace.moveTo(x, y);
        } else {
            trace.lineTo(x, y);
        }
    }
    painter.drawPath(trace);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Sans", 30, QFont::Bold));
    painter.drawText(QRect(0, 30, pixmap.width(), 50), Qt::AlignCenter, "Corvix");
    painter.setFont(QFont("Sans", 11));
    painter.drawText(QRect(0, 80, pixmap.width(), 24), Qt::AlignCenter,
                     "Version " CORVIX_VERSION " for Vireon oscilloscopes");
    return pixmap;
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture());
}

void SplashWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent*) {
    close();
}

bool SplashWindow::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            close();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace corvix
