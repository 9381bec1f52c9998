// SPDX-License-Identifier: MIT
#include "shell/ui/SplashWindow.h"

#include "shell/ui/ProgramArt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace corvix {

namespace {

constexpr int kShowMs = 3500;

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SplashWindow");
    // The size comes from a freshly drawn splash picture, and paintEvent draws the picture again
    // on every paint.
    setFixedSize(ProgramArt::splash().size());
    // The splash is centred on the primary screen; with no screen, it keeps its default position.
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    // The timer is tied to this window, so it does not fire after the splash has already closed
    // and been deleted.
    QTimer::singleShot(kShowMs, this, &QWidget::close);
    // Any key or button pressed anywhere in the program dismisses it.
    qApp->installEventFilter(this);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, ProgramArt::splash());
}

void SplashWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent*) {
    close();
}

// As an application-wide filter, this sees events for every object, including the splash itself.
bool SplashWindow::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // With WA_DeleteOnClose set, closing deletes the window, and a deleted filter object
            // stops filtering.
            close();
            break;
        default:
            break;
    }
    // Returning false lets the press still reach its target, so dismissing the splash does not
    // swallow the click or key.
    return false;
}

}  // namespace corvix
