// SPDX-License-Identifier: MIT
// The least a Qt desktop program shows: a main window with a menu bar, a tool bar, a status
// bar and a label, built with the same Qt and compiler flags as the program. The start-up
// benchmark compares the program's first paint and memory with this window's.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu("&File")->addAction("E&xit", &application, &QApplication::quit);
    window.addToolBar("Standard")->addAction("Exit", &application, &QApplication::quit);
    window.statusBar()->showMessage("Ready");
    window.setCentralWidget(new QLabel("Minimal window"));
    // The program's main window opens at this size; a smaller window would paint, and keep in
    // its backing store, fewer pixels.
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
