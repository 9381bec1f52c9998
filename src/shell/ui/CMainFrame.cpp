// SPDX-License-Identifier: MIT
#include "shell/ui/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "shell/MainCommands.h"
#include "shell/Strings.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/ConnectionStatusPane.h"
#include "shell/ui/WhatsNewDialog.h"
#include "shell/ui/WindowCommands.h"

namespace corvix {

namespace {

// The menus of the main window as data: menu title, then its commands; 0 is a separator.
using Picture = CommandIcons::Picture;

// One row of the menu table. An id of 0 marks a separator, and its text, onToolBar and picture are
// never read.
struct MenuItem {
    int id;
    const char* text;
    bool onToolBar;
    Picture picture = Picture::Terminal;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// Built on the first call and kept from then on. A menu's place in this list is its place on the
// menu bar, and createMenus takes the first entry as the File menu.
const std::vector<Menu>& mainMenus() {
    static const std::vector<Menu> menus = {
        {"&File", {{cmd::kExit, "E&xit", false, Picture::Exit}}},
        {"&Scope",
         {{cmd::kNewTerminal, "New &Terminal", true, Picture::Terminal},
          {cmd::kNewDisplay, "New &Display Image", true, Picture::Display},
          {cmd::kNewPanelList, "New &Panel List", true, Picture::PanelList},
          {cmd::kNewTraceList, "New &Trace List", true, Picture::TraceList},
          {cmd::kNewSnapshot, "New S&napshot", false, Picture::Plot},
          {cmd::kNewFrontPanel, "New &Front Panel", true, Picture::FrontPanel},
          {cmd::kNewMassStorage, "New &Mass Storage Explorer", true, Picture::MassStorage},
          {0, nullptr, false},
          {cmd::kScopeFinder, "&Scope Finder", true, Picture::Find},
          {cmd::kSetClock, "&Set Scope from PC clock", false, Picture::Clock},
          {0, nullptr, false},
          {cmd::kFirmwareFromFile, "Update scope Firmware from local &FLA file", false,
           Picture::Firmware},
          {cmd::kFirmwareWizard, "&Update scope Firmware from Internet or CD", false,
           Picture::Firmware}}},
        {"&Tools",
         {{cmd::kConvertWaveform, "&Convert Waveform to ASCII", false, Picture::Convert},
          {cmd::kBatchConversion, "&Batch Waveform Conversion", false, Picture::BatchConvert}}},
        {"&Window",
         {{cmd::kCascade, "&Cascade", false, Picture::Cascade},
          {cmd::kTile, "&Tile", false, Picture::Tile},
          {cmd::kCloseAll, "Close &All", false, Picture::CloseAll}}},
        {"&Help",
         {{cmd::kWhatsNew, "What's New", false, Picture::WhatsNew},
          {cmd::kAbout, "&About Corvix...", true, Picture::About}}},
    };
    return menus;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_toolBar(new QToolBar("Standard", this)) {
    MonitoredSection creation(m_monitor, "CMainFrame::OnCreate", this);
    setWindowTitle("Corvix");
    setObjectName("CMainFrame");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_toolBar->setObjectName("StandardToolBar");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Must run before the setHandler calls below, because setHandler finds its action through
    // m_actions and does nothing for an id that has not been added yet.
    createMenus();
    createStatusBar();

    setHandler(cmd::kExit, [this] { close(); });
    setHandler(cmd::kCascade, [this] { m_mdi->cascadeSubWindows(); });
    setHandler(cmd::kTile, [this] { m_mdi->tileSubWindows(); });
    setHandler(cmd::kCloseAll, [this] { m_mdi->closeAllSubWindows(); });
    // Cascade, Tile and Close All stay greyed while the area holds no subwindow. updateWidgets
    // checks this again each time a menu opens.
    for (int id : {cmd::kCascade, cmd::kTile, cmd::kCloseAll}) {
        setEnabler(id, [this] { return !m_mdi->subWindowList().isEmpty(); });
    }
    // The dialog lives on the stack, and exec() blocks until it is closed.
    setHandler(cmd::kAbout, [this] { AboutDialog(this).exec(); });
    setHandler(cmd::kWhatsNew, [this] { WhatsNewDialog(this).exec(); });
    resize(1024, 720);
    // Applies the enablers once, so tool bar buttons have their right state before any menu has
    // been opened.
    updateWidgets();
}

void CMainFrame::createMenus() {
    for (const Menu& menu : mainMenus()) {
        QMenu* qmenu = menuBar()->addMenu(menu.title);
        // m_fileMenu is null only on the first pass, so the first menu in the table becomes the
        // menu that setRecentFiles fills.
        if (!m_fileMenu) {
            m_fileMenu = qmenu;
            // A recent file's entry tells where the file lies.
            qmenu->setToolTipsVisible(true);
        }
        // The Window menu is recognised only by this exact title, so renaming it in the table
        // stops listWindows from running. listWindows is connected before updateWidgets, and Qt
        // calls the two slots in that order.
        if (QString(menu.title) == "&Window") {
            m_windowMenu = qmenu;
            connect(qmenu, &QMenu::aboutToShow, this, &CMainFrame::listWindows);
        }
        // The object name drops the mnemonic marker, so "&Scope" becomes "Scope".
        qmenu->setObjectName(QString(menu.title).remove('&'));
        connect(qmenu, &QMenu::aboutToShow, this, &CMainFrame::updateWidgets);
        for (const MenuItem& item : menu.items) {
            if (item.id == 0) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(CommandIcons::icon(item.picture), item.text);
            action->setData(item.id);
            // Stays greyed until setHandler connects the command.
            action->setEnabled(false);
            // Keyed by command id. If the table used one id twice, only the later action would be
            // kept here.
            m_actions[item.id] = action;
            if (item.onToolBar) {
                m_toolBar->addAction(action);
            }
        }
    }
    // Relies on the table holding a kExit row.
    m_actions[cmd::kExit]->setShortcut(QKeySequence::Quit);
}

void CMainFrame::createStatusBar() {
    m_devicePane = new QLabel(text(StringId::VireonDso), this);
    m_devicePane->setObjectName("DevicePane");
    m_devicePane->setMinimumWidth(170);
    m_devicePane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusBar()->addPermanentWidget(m_devicePane);
    m_connectionPane = new ConnectionStatusPane(this);
    statusBar()->addPermanentWidget(m_connectionPane);
    statusBar()->showMessage("Ready");
}

QAction* CMainFrame::action(int commandId) const {
    return WindowCommands::find(m_actions, commandId);
}

void CMainFrame::setHandler(int commandId, std::function<void()> handler) {
    QAction* target = action(commandId);
    if (!target) {
        return;
    }
    // Dropping the earlier triggered connections makes a second setHandler call replace the
    // handler instead of running both.
    QObject::disconnect(target, &QAction::triggered, nullptr, nullptr);
    connect(target, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_handled.insert(commandId);
    // The command is enabled at once, whatever its enabler says. The enabler takes effect at the
    // next updateWidgets.
    target->setEnabled(true);
}

void CMainFrame::setEnabler(int commandId, std::function<bool()> enabler) {
    m_enablers[commandId] = std::move(enabler);
    // Evaluated straight away, so the new condition shows without waiting for a menu to open.
    updateWidgets();
}

void CMainFrame::setRecentFiles(const std::vector<std::string>& files,
                                std::function<void(const QString&)> open) {
    // The old entries and their separator are all held in m_recentActions, so deleting them takes
    // them out of the menu before the new list goes in.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    QAction* exit = action(cmd::kExit);
    int number = 0;
    for (const std::string& file : files) {
        QString path = QString::fromStdString(file);
        // The name says which file; where it lies shows when the entry is pointed at.
        QString name = QFileInfo(path).fileName().replace('&', "&&");
        auto* entry = new QAction(CommandIcons::icon(CommandIcons::Picture::Display),
                                  QString("&%1 %2").arg(++number).arg(name), m_fileMenu);
        entry->setToolTip(path);
        entry->setStatusTip(path);
        // Each entry captures its own copy of open and of path.
        connect(entry, &QAction::triggered, this, [open, path] { open(path); });
        m_fileMenu->insertAction(exit, entry);
        m_recentActions << entry;
    }
    if (!m_recentActions.isEmpty()) {
        // A separator is added only when at least one file is listed. It is kept in the list so
        // that the next call deletes it as well.
        m_recentActions << m_fileMenu->insertSeparator(exit);
    }
}

void CMainFrame::listWindows() {
    // Rebuilt from scratch each time the menu opens, so the list matches the subwindows that are
    // open at that moment.
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    m_windowActions << m_windowMenu->addSeparator();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        QString title = window->windowTitle().replace('&', "&&");
        QAction* entry = m_windowMenu->addAction(QString("&%1 %2").arg(++number).arg(title));
        entry->setCheckable(true);
        entry->setChecked(window == m_mdi->activeSubWindow());
        // The QPointer becomes null if the subwindow is destroyed while the entry still exists,
        // and the click is then ignored.
        connect(entry, &QAction::triggered, this, [this, target = QPointer(window)] {
            if (target) {
                m_mdi->setActiveSubWindow(target);
            }
        });
        m_windowActions << entry;
    }
}

void CMainFrame::setDeviceDescription(const QString& text) {
    m_devicePane->setText(text);
}

QString CMainFrame::deviceDescription() const {
    return m_devicePane->text();
}

void CMainFrame::showConnection(const ConnectionState& connection) {
    m_connectionPane->setConnection(connection);
}

QString CMainFrame::connectionText() const {
    return m_connectionPane->text();
}

void CMainFrame::sendPrivateMessage(int index, int value) {
    emit privateMessage(index, value);
}

// A command is enabled only if it has a handler and either has no enabler or its enabler returns
// true. For example, Tile with no subwindow open has a handler, but its enabler returns false, so
// it stays greyed.
void CMainFrame::updateWidgets() {
    for (auto& [id, action] : m_actions) {
        auto enabler = m_enablers.find(id);
        action->setEnabled(m_handled.count(id) != 0 &&
                           (enabler == m_enablers.end() || enabler->second()));
    }
}

}  // namespace corvix
