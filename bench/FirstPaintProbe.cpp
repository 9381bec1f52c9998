// SPDX-License-Identifier: MIT
// Loaded into a Qt program with LD_PRELOAD by the start-up benchmark, so that the program
// itself carries nothing for it. When the first top-level main window has painted, it writes
// the monotonic clock's nanoseconds to the file CORVIX_PROBE_OUT names. With CORVIX_PROBE_IDLE
// set to milliseconds, it then opens the display window through its menu command (when the
// program has one), idles that long and ends the process; otherwise it ends it at once. With
// CORVIX_PROBE_QUIT set instead, it closes the dialogs and the windows and lets the program end
// as when a person quits it, so that a settings folder looks like one in use.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kNewDisplayCommand = 32774;

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void writeResult(long long paintedAt, bool displayOpened) {
    if (const char* path = std::getenv("CORVIX_PROBE_OUT")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld %d\n", paintedAt, displayOpened ? 1 : 0);
            std::fclose(out);
        }
    }
}

bool openDisplayWindow(QMainWindow* window) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->data().toInt() == kNewDisplayCommand) {
            action->setEnabled(true);
            action->trigger();
            return true;
        }
    }
    return false;
}

// The display window is a frame of its own or a child window inside the main one.
bool displayWindowShown() {
    for (QWidget* widget : QApplication::allWidgets()) {
        const QString name = widget->metaObject()->className();
        if (std::getenv("CORVIX_PROBE_LIST") && widget->isVisible()) {
            std::fprintf(stderr, "probe: %s\n", qPrintable(name));
        }
        if (widget->isVisible() && name.contains("Display")) {
            return true;
        }
    }
    return false;
}

void closeEverything() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(100, closeEverything);
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

// For looking at what was measured: the window, and each menu of its menu bar beside it.
void grabWindowAndMenus(QMainWindow* window, const QString& path) {
    window->grab().save(path);
    int index = 0;
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
        menu->adjustSize();
        menu->grab().save(QString(path).replace(".png", QString("-menu%1.png").arg(index++)));
    }
}

class FirstPaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        auto* window = qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window());
        if (!window) {
            return false;
        }
        m_done = true;
        // Counted once the paint event has been handled, as the frame is then complete.
        QTimer::singleShot(0, [window] { finish(window, monotonicNanoseconds()); });
        return false;
    }

private:
    static void finish(QMainWindow* window, long long paintedAt) {
        if (const char* path = std::getenv("CORVIX_PROBE_GRAB")) {
            grabWindowAndMenus(window, path);
        }
        if (std::getenv("CORVIX_PROBE_QUIT")) {
            writeResult(paintedAt, false);
            closeEverything();
            return;
        }
        const char* idle = std::getenv("CORVIX_PROBE_IDLE");
        if (!idle) {
            writeResult(paintedAt, false);
            _exit(0);
        }
        // Set before the command runs: a window it opens may hold its own event loop.
        QTimer::singleShot(std::atoi(idle), [paintedAt] {
            writeResult(paintedAt, displayWindowShown());
            _exit(0);
        });
        QTimer::singleShot(0, [window] { openDisplayWindow(window); });
    }

    bool m_done = false;
};

void installProbe() {
    QCoreApplication::instance()->installEventFilter(new FirstPaintProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
