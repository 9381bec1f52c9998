// SPDX-License-Identifier: MIT
#include "shell/ui/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "shell/MainCommands.h"
#include "shell/Strings.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/WhatsNewDialog.h"

namespace corvix {

namespace {

// The menus of the main window as data: menu title, then its commands; 0 is a separator.
struct MenuItem {
    int id;
    const char* text;
    bool onToolBar;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

const std::vector<Menu>& mainMenus() {
    static const std::vector<Menu> menus = {
        {"&File", {{cmd::kExit, "E&xit", false}}},
        {"&Scope",
         {{cmd::kNewTerminal, "New &Terminal", true},
          {cmd::kNewDisplay, "New &Display Image", true},
          {cmd::kNewPanelList, "New &Panel List", true},
          {cmd::kNewTraceList, "New &Trace List", true},
          {cmd::kNewFrontPanel, "New &Front Panel", true},
          {cmd::kNewMassStorage, "New &Mass Storage Explorer", true},
          {0, nullptr, false},
          {cmd::kScopeFinder, "&Scope Finder", true},
          {cmd::kSetClock, "&Set Scope from PC clock", false},
          {0, nullptr, false},
          {cmd::kFirmwareFromFile, "Update scope Firmware from local &FLA file", false},
          {cmd::kFirmwareWizard, "&Update scope Firmware from Internet or CD", false}}},
        {"&Tools",
         {{cmd::kConvertWaveform, "&Convert Waveform to ASCII", false},
          {cmd::kBatchConversion, "&Batch Waveform Conversion", false}}},
        {"&Window",
         {{cmd::kCascade, "&Cascade", false},
          {cmd::kTile, "&Tile", false},
          {cmd::kCloseAll, "Close &All", false}}},
        {"&Help", {{cmd::kWhatsNew, "What's New", false}, {cmd::kAbout, "&About Corvix...", true}}},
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
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    createMenus();
    createStatusBar();

    setHandler(cmd::kExit, [this] { close(); });
    setHandler(cmd::kCascade, [this] { m_mdi->cascadeSubWindows(); });
    setHandler(cmd::kTile, [this] { m_mdi->tileSubWindows(); });
    setHandler(cmd::kCloseAll, [this] { m_mdi->closeAllSubWindows(); });
    for (int id : {cmd::kCascade, cmd::kTile, cmd::kCloseAll}) {
        setEnabler(id, [this] { return !m_mdi->subWindowList().isEmpty(); });
    }
    setHandler(cmd::kAbout, [this] { AboutDialog(this).exec(); });
    setHandler(cmd::kWhatsNew, [this] { WhatsNewDialog(this).exec(); });
    resize(1024, 720);
    updateWidgets();
}

void CMainFrame::createMenus() {
    for (const Menu& menu : mainMenus()) {
        QMenu* qmenu = menuBar()->addMenu(menu.title);
        if (!m_fileMenu) {
            m_fileMenu = qmenu;
        }
        qmenu->setObjectName(QString(menu.title).remove('&'));
        connect(qmenu, &QMenu::aboutToShow, this, &CMainFrame::updateWidgets);
        for (const MenuItem& item : menu.items) {
            if (item.id == 0) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(item.text);
            action->setData(item.id);
            action->setEnabled(false);
            m_actions[item.id] = action;
            if (item.onToolBar) {
                m_toolBar->addAction(action);
            }
        }
    }
    m_actions[cmd::kExit]->setShortcut(QKeySequence::Quit);
}

void CMainFrame::createStatusBar() {
    m_devicePane = new QLabel(text(StringId::VireonDso), this);
    m_devicePane->setObjectName("DevicePane");
    m_devicePane->setMinimumWidth(170);
    m_devicePane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusBar()->addPermanentWidget(m_devicePane);
    statusBar()->showMessage("Ready");
}

QAction* CMainFrame::action(int commandId) const {
    auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::setHandler(int commandId, std::function<void()> handler) {
    QAction* target = action(commandId);
    if (!target) {
        return;
    }
    QObject::disconnect(target, &QAction::triggered, nullptr, nullptr);
    connect(target, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_handled.insert(commandId);
    target->setEnabled(true);
}

void CMainFrame::setEnabler(int commandId, std::function<bool()> enabler) {
    m_enablers[commandId] = std::move(enabler);
    updateWidgets();
}

void CMainFrame::setRecentFiles(const std::vector<std::string>& files,
                                std::function<void(const QString&)> open) {
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    QAction* exit = action(cmd::kExit);
    int number = 0;
    for (const std::string& file : files) {
        QString path = QString::fromStdString(file);
        auto* entry = new QAction(QString("&%1 %2").arg(++number).arg(path), m_fileMenu);
        connect(entry, &QAction::triggered, this, [open, path] { open(path); });
        m_fileMenu->insertAction(exit, entry);
        m_recentActions << entry;
    }
    if (!m_recentActions.isEmpty()) {
        m_recentActions << m_fileMenu->insertSeparator(exit);
    }
}

void CMainFrame::setDeviceDescription(const QString& text) {
    m_devicePane->setText(text);
}

QString CMainFrame::deviceDescription() const {
    return m_devicePane->text();
}

void CMainFrame::sendPrivateMessage(int index, int value) {
    emit privateMessage(index, value);
}

void CMainFrame::updateWidgets() {
    for (auto& [id, action] : m_actions) {
        auto enabler = m_enablers.find(id);
        action->setEnabled(m_handled.count(id) != 0 &&
                           (enabler == m_enablers.end() || enabler->second()));
    }
}

}  // namespace corvix
