// SPDX-License-Identifier: MIT
#include "terminal/ui/CTerminalChildFrm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/BusyOperation.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/WindowCommands.h"
#include "terminal/SerialPollValues.h"
#include "terminal/TerminalSettings.h"
#include "terminal/ui/CTerminalInputView.h"
#include "terminal/ui/CTerminalOutputView.h"
#include "terminal/ui/MacroEditorDialog.h"
#include "terminal/ui/SerialPollDialog.h"
#include "terminal/ui/TerminalSettingsDialog.h"

namespace corvix {

namespace {

// The interval of the housekeeping timer that keeps the title and the macro button texts up to
// date.
constexpr int kHousekeepingMs = 1000;
// In the menu layout list below, this id stands for a separator. No command in the table uses 0.
constexpr int kSeparator = 0;

// Replies need more room than commands: the output pane gets two thirds of the height.
constexpr int kInputStretch = 1;
constexpr int kOutputStretch = 2;

}  // namespace

// One row per terminal command: the id that keys m_actions, the menu text with its '&' mnemonic,
// the shortcuts, the member function that runs it and its icon.
struct CTerminalChildFrm::Command {
    int id;
    const char* text;
    QList<QKeySequence> keys;
    void (CTerminalChildFrm::*handler)();
    CommandIcons::Picture picture;
};

const std::vector<CTerminalChildFrm::Command>& CTerminalChildFrm::commands() {
    using P = CommandIcons::Picture;
    // The table is built once, on the first call. Macro commands are not in it: createActions adds
    // them separately, and their texts come from MacroTable.
    static const std::vector<Command> table = {
        {kRemote, "Remote", {QKeySequence("Alt+K")}, &CTerminalChildFrm::remote, P::Remote},
        {kLocal, "Local", {QKeySequence("Alt+L")}, &CTerminalChildFrm::local, P::Local},
        {kDeviceClear,
         "Device Clear",
         {QKeySequence("Alt+C")},
         &CTerminalChildFrm::deviceClear,
         P::DeviceClear},
        {kSerialPoll, "Serial &Poll Device...", {}, &CTerminalChildFrm::serialPoll, P::SerialPoll},
        {kAutoRefresh, "&Auto-refresh", {}, &CTerminalChildFrm::toggleAutoRefresh, P::AutoRefresh},
        {kRefresh,
         "R&efresh (read from device)",
         {QKeySequence("Alt+E"), QKeySequence(Qt::Key_F5)},
         &CTerminalChildFrm::refresh,
         P::Refresh},
        {kSettings, "&Settings...", {}, &CTerminalChildFrm::editSettings, P::Settings},
        {kSaveOutput, "Sa&ve Output...", {}, &CTerminalChildFrm::saveOutput, P::Save},
        {kClearOutput, "Clea&r Output", {}, &CTerminalChildFrm::clearOutput, P::Delete},
        {kMacroEditor, "Macro &Editor...", {}, &CTerminalChildFrm::editMacros, P::EditMacros},
    };
    return table;
}

// m_session is declared before the views, so it is constructed with *this as its panes while
// m_input and m_output are not yet set.
CTerminalChildFrm::CTerminalChildFrm(QWidget* parent)
    : QWidget(parent),
      m_session(*this, sessionOptions()),
      m_input(new CTerminalInputView(this)),
      m_output(new CTerminalOutputView(this)),
      m_splitter(new QSplitter(Qt::Vertical, this)),
      m_menuBar(new QMenuBar(this)),
      m_pollTimer(new QTimer(this)),
      m_housekeepingTimer(new QTimer(this)) {
    setObjectName("CTerminalChildFrm");
    setWindowIcon(CommandIcons::icon(CommandIcons::Picture::Terminal));
    setWindowTitle(QString::fromStdString(TerminalSession::title()));
    // createActions must run before createMenus and createToolBar, because they look each action
    // up with m_actions[id], and a missing id would insert a null entry.
    createActions();
    createMenus();

    auto* toolBars = new QHBoxLayout;
    toolBars->setContentsMargins(0, 0, 0, 0);
    QToolBar* linkBar = createToolBar("TerminalToolBar", {kRemote, kLocal, kDeviceClear});
    // The link commands stay whole in a narrow window; the macro buttons give way to the bar's
    // extension menu.
    linkBar->setMinimumWidth(linkBar->sizeHint().width());
    toolBars->addWidget(linkBar);
    // The macro bar holds the editor button and then one button per macro, with ids kFirstMacro +
    // n - 1; for example, macro 1 is 32793.
    std::vector<int> macroIds = {kMacroEditor};
    for (int n = 1; n <= MacroTable::kCount; ++n) {
        macroIds.push_back(kFirstMacro + n - 1);
    }
    toolBars->addWidget(createToolBar("MacroToolBar", macroIds));
    toolBars->addStretch();

    m_splitter->addWidget(m_input);
    m_splitter->addWidget(m_output);
    // With stretch factors of 1 and 2, extra height is shared 1:2 between the input and output
    // panes.
    m_splitter->setStretchFactor(0, kInputStretch);
    m_splitter->setStretchFactor(1, kOutputStretch);
    // Dragging the handle can shrink either pane but cannot hide it entirely.
    m_splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addLayout(toolBars);
    layout->addWidget(m_splitter);

    connect(m_input, &CTerminalInputView::lineEntered, this, &CTerminalChildFrm::sendLine);
    // The right-click menu is the same QMenu object as the menu bar's "Terminal" menu, so both
    // show the same actions and check state.
    m_input->setContextMenu(m_terminalMenu);
    // Focusing the window moves the focus to the input pane, which keeps isActiveTerminal true
    // while this window is in use.
    setFocusProxy(m_input);
    m_input->appendAtEnd(TerminalSession::banner());
    reloadSettings();

    // Single-shot: pollTick restarts the timer on every tick with the interval it has just worked
    // out, so the rate can change from one tick to the next and ticks never pile up behind a slow
    // read.
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &CTerminalChildFrm::pollTick);
    m_pollTimer->start(TerminalSettings::load().pollIntervalMs());
    connect(m_housekeepingTimer, &QTimer::timeout, this, &CTerminalChildFrm::housekeeping);
    m_housekeepingTimer->start(kHousekeepingMs);
    resize(720, 480);
}

CTerminalChildFrm::~CTerminalChildFrm() = default;

void CTerminalChildFrm::createActions() {
    auto add = [this](int id, const QString& text, const QList<QKeySequence>& keys,
                      CommandIcons::Picture picture, std::function<void()> handler) {
        auto* action = new QAction(CommandIcons::icon(picture), text, this);
        action->setShortcuts(keys);
        // Only the terminal that has the focus answers its keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, std::move(handler));
        // Adding the action to the window itself is what lets its shortcut work, even for commands
        // that are not on a visible tool bar.
        addAction(action);
        m_actions[id] = action;
        return action;
    };
    for (const Command& command : commands()) {
        // Each lambda calls the row's member function pointer on this window.
        add(command.id, command.text, command.keys, command.picture,
            [this, handler = command.handler] { (this->*handler)(); });
    }
    // The action does not keep its check state itself: it is set from the profile whenever the
    // menu opens and after each toggle.
    m_actions[kAutoRefresh]->setCheckable(true);
    for (int n = 1; n <= MacroTable::kCount; ++n) {
        // Macro n gets Alt+F(n): n = 1 gives Alt+F1 and n = 8 gives Alt+F8. Its text is left empty
        // here and filled in by reloadMacroButtons just after.
        m_macroActions[static_cast<size_t>(n - 1)] =
            add(kFirstMacro + n - 1, QString(), {QKeySequence(Qt::ALT | (Qt::Key_F1 + n - 1))},
                CommandIcons::Picture::Macro, [this, n] { runMacro(n); });
    }
    reloadMacroButtons();
}

void CTerminalChildFrm::createMenus() {
    // The menu keeps its title without a mnemonic: Alt+L belongs to Local.
    m_terminalMenu = m_menuBar->addMenu("Terminal");
    m_terminalMenu->setObjectName("TerminalMenu");
    // The order of this list is the order of the menu, and each kSeparator entry becomes a
    // separator line.
    for (int id : {kRemote, kLocal, kDeviceClear, kSerialPoll, kSeparator, kAutoRefresh, kRefresh,
                   kSeparator, kSettings, kSeparator, kSaveOutput, kClearOutput}) {
        if (id == kSeparator) {
            m_terminalMenu->addSeparator();
        } else {
            m_terminalMenu->addAction(m_actions[id]);
        }
    }
    // The check state is reread every time the menu opens, because another terminal window may
    // have toggled the shared setting.
    connect(m_terminalMenu, &QMenu::aboutToShow, this,
            [this] { m_actions[kAutoRefresh]->setChecked(TerminalSettings::load().autoUpdate); });
    QMenu* macros = m_menuBar->addMenu("&Macros");
    macros->setObjectName("MacrosMenu");
    macros->addAction(m_actions[kMacroEditor]);
    macros->addSeparator();
    for (QAction* macro : m_macroActions) {
        macros->addAction(macro);
    }
}

QToolBar* CTerminalChildFrm::createToolBar(const char* name, const std::vector<int>& commandIds) {
    auto* bar = new QToolBar(name, this);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (int id : commandIds) {
        bar->addAction(m_actions[id]);
    }
    return bar;
}

QAction* CTerminalChildFrm::action(int commandId) const {
    // The lookup goes through WindowCommands::find instead of m_actions[], so asking for an id
    // from outside never adds an entry to the map.
    return WindowCommands::find(m_actions, commandId);
}

void CTerminalChildFrm::reloadSettings() {
    // Both panes use one font, built from the FontSize currently stored in the profile.
    QFont font = CTerminalOutputView::terminalFont(TerminalSettings::load().fontSize);
    m_input->setFont(font);
    m_output->setFont(font);
}

void CTerminalChildFrm::reloadMacroButtons() {
    for (int n = 1; n <= MacroTable::kCount; ++n) {
        QString name = QString::fromStdString(MacroTable::buttonText(n));
        // A macro without a name still needs a button one can see and click.
        if (name.isEmpty()) {
            // For example, an unnamed macro 3 gets the numbered default label with 3 filled in.
            name = QString::fromStdString(formatText(text(StringId::TerminalMacroButton), n));
        }
        m_macroActions[static_cast<size_t>(n - 1)]->setText(name);
    }
}

TerminalSession::Options CTerminalChildFrm::sessionOptions() {
    TerminalSession::Options options;
    // Without a CorvixApp, connection stays null and the session keeps what it learns about the
    // connection only in its own state.
    if (CorvixApp* app = CorvixApp::instance()) {
        options.connection = &app->devices().connection();
    }
    return options;
}

DeviceLink* CTerminalChildFrm::activeLink() {
    CorvixApp* app = CorvixApp::instance();
    // The active device is fetched for each piece of work, so a change of active device applies
    // from the next command or poll.
    return app ? &app->devices().GetActiveDevice() : nullptr;
}

bool CTerminalChildFrm::isActiveTerminal() const {
    QWidget* focus = QApplication::focusWidget();
    // The window is active when the focused widget is the window itself or lies inside it. When no
    // widget has the focus, it is not active.
    return focus && (focus == this || isAncestorOf(focus));
}

void CTerminalChildFrm::pollTick() {
    // The interval is taken from the settings first, so a tick that skips the read still
    // reschedules at the configured rate.
    int interval = TerminalSettings::load().pollIntervalMs();
    // A timer fires while another operation waits on the link; the poll waits its turn.
    DeviceLink* link = BusyOperation::running() ? nullptr : activeLink();
    if (link) {
        interval = m_session.pollOnce(*link, isActiveTerminal());
    }
    // The timer is restarted on every tick, including skipped ones, so polling keeps going for the
    // life of the window.
    m_pollTimer->start(interval);
}

void CTerminalChildFrm::housekeeping() {
    // The title is reset only when "AutoUpdate" has changed since the last check.
    if (m_session.autoUpdateChanged()) {
        setWindowTitle(QString::fromStdString(TerminalSession::title()));
    }
    // The button texts are reloaded on every tick, whether or not anything changed, so a name
    // changed outside this window appears within about a second.
    reloadMacroButtons();
}

void CTerminalChildFrm::sendLine(const QString& line) {
    if (DeviceLink* link = activeLink()) {
        m_session.sendTypedLine(*link, line.toStdString());
    }
}

void CTerminalChildFrm::remote() {
    // In each command handler, when there is no active link the command does nothing.
    if (DeviceLink* link = activeLink()) {
        link->Remote();
    }
}

void CTerminalChildFrm::local() {
    if (DeviceLink* link = activeLink()) {
        TerminalSession::goToLocal(*link);
    }
}

void CTerminalChildFrm::deviceClear() {
    if (DeviceLink* link = activeLink()) {
        link->DeviceClear();
    }
}

void CTerminalChildFrm::serialPoll() {
    // The dialog opens even when there is no link; it then shows default-constructed values.
    SerialPollValues values;
    if (DeviceLink* link = activeLink()) {
        values.poll(*link);
    }
    SerialPollDialog(this, values).exec();
}

void CTerminalChildFrm::toggleAutoRefresh() {
    TerminalSettings::toggleAutoUpdate();
    m_actions[kAutoRefresh]->setChecked(TerminalSettings::load().autoUpdate);
}

void CTerminalChildFrm::refresh() {
    if (DeviceLink* link = activeLink()) {
        m_session.refresh(*link);
    }
}

void CTerminalChildFrm::editSettings() {
    // If the dialog is cancelled, nothing is reloaded in any window.
    if (TerminalSettingsDialog(this).exec() != QDialog::Accepted) {
        return;
    }
    // The settings are shared: every open terminal takes the new font.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* terminal = qobject_cast<CTerminalChildFrm*>(widget)) {
            terminal->reloadSettings();
        }
    }
}

void CTerminalChildFrm::editMacros() {
    // This window's buttons update at once; other terminals catch up at their next housekeeping
    // tick.
    if (MacroEditorDialog(this).exec() == QDialog::Accepted) {
        reloadMacroButtons();
    }
}

void CTerminalChildFrm::runMacro(int n) {
    if (DeviceLink* link = activeLink()) {
        m_session.runMacro(*link, n);
    }
}

void CTerminalChildFrm::saveOutput() {
    FileDialogRequest request;
    request.title = text(StringId::TerminalSaveOutputTitle);
    request.path = text(StringId::TerminalTranscriptName);
    request.defaultExtension = "txt";
    request.filter = text(StringId::TerminalTranscriptFilter);
    request.confirmOverwrite = true;
    if (std::optional<std::string> path = ui().chooseSaveFile(request)) {
        // If nothing is chosen, nothing is written. The session reports a failed write to the
        // person itself.
        m_session.saveOutput(*path);
    }
}

void CTerminalChildFrm::clearOutput() {
    m_session.clearOutput();
}

// The four TerminalPanes callbacks below are how the session shows its work in this window.
void CTerminalChildFrm::outputAppended(const std::string& text) {
    m_output->appendAtEnd(text);
}

void CTerminalChildFrm::outputReplaced(const std::string& output) {
    // The whole output pane is redrawn from the given text, unlike outputAppended, which only adds
    // at the end.
    m_output->replaceAll(output);
}

void CTerminalChildFrm::inputAppended(const std::string& text) {
    m_input->appendAtEnd(text);
}

void CTerminalChildFrm::copyToClipboard(const std::string& text) {
    // Used when the output reaches its limit and the person chooses to move it to the clipboard.
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace corvix
