// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/ui/MonitoringClient.h"

class QAction;
class QLabel;
class QMdiArea;
class QToolBar;
class QMenu;

namespace corvix {

class ConnectionState;
class ConnectionStatusPane;

// The main window: a multiple-document area with the menus and tool bar of the commands that
// are not tied to one window, and a status bar naming the active instrument.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    // The action of a menu command, by command id; null for an unknown id.
    QAction* action(int commandId) const;
    // Connects a command to its handler and enables it; commands without a handler stay
    // greyed out.
    void setHandler(int commandId, std::function<void()> handler);
    // A condition the command must also meet to be enabled, checked by updateWidgets().
    void setEnabler(int commandId, std::function<bool()> enabler);
    // The recent files shown in the File menu above "Exit"; choosing one calls open.
    void setRecentFiles(const std::vector<std::string>& files,
                        std::function<void(const QString&)> open);
    void setDeviceDescription(const QString& text);
    QString deviceDescription() const;
    void showConnection(const ConnectionState& connection);
    QString connectionText() const;

    // Sets enabled and checked states of the commands in one place.
    void updateWidgets();
    // Sends privateMessage to every window that listens, before the next input event is
    // handled (a soft key pressed on the picture reaches the front panel before the release
    // refreshes the picture).
    void sendPrivateMessage(int index, int value);

private:
    void createMenus();
    void createStatusBar();
    // The Window menu ends with the open windows, the active one checked.
    void listWindows();

    MonitoringClient m_monitor;
    QMdiArea* m_mdi;
    QToolBar* m_toolBar;
    QLabel* m_devicePane;
    ConnectionStatusPane* m_connectionPane;
    QMenu* m_fileMenu = nullptr;
    QList<QAction*> m_recentActions;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowActions;
    std::map<int, QAction*> m_actions;
    std::set<int> m_handled;
    std::map<int, std::function<bool()>> m_enablers;

signals:
    // The program's private message: a soft key pressed on the display picture (index, 1),
    // passed on to every window that wants it.
    void privateMessage(int index, int value);
};

}  // namespace corvix
