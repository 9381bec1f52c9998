// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <array>
#include <map>

#include "terminal/MacroTable.h"
#include "terminal/TerminalPanes.h"
#include "terminal/TerminalSession.h"

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolBar;

namespace corvix {

class CTerminalInputView;
class CTerminalOutputView;
class DeviceLink;

// The terminal window: its own "Terminal" and "Macros" menus and tool bars above a splitter
// with the input pane on top and the output pane below. The window keeps the terminal
// session and drives it from the panes, the commands and two timers: the poll timer reads
// what the active instrument sends while this terminal is the active window, and a
// one-second timer keeps the title and the macro buttons up to date.
class CTerminalChildFrm : public QWidget, private TerminalPanes {
    Q_OBJECT

public:
    // Command ids of the terminal's menus.
    static constexpr int kRemote = 32780;
    static constexpr int kLocal = 32781;
    static constexpr int kDeviceClear = 32782;
    static constexpr int kSerialPoll = 32783;
    static constexpr int kSettings = 32776;
    static constexpr int kRefresh = 32787;
    static constexpr int kMacroEditor = 32790;
    static constexpr int kAutoRefresh = 32792;
    static constexpr int kFirstMacro = 32793;
    // The terminal's own commands, which have no id of the program's.
    static constexpr int kSaveOutput = -1;
    static constexpr int kClearOutput = -2;

    explicit CTerminalChildFrm(QWidget* parent = nullptr);
    ~CTerminalChildFrm() override;

    CTerminalInputView* inputView() const { return m_input; }
    CTerminalOutputView* outputView() const { return m_output; }
    TerminalSession& session() { return m_session; }
    // The action of a terminal command by its id; null for an id the terminal does not have.
    QAction* action(int commandId) const;
    // The "Terminal" menu, which is also the input pane's right-click menu.
    QMenu* terminalMenu() const { return m_terminalMenu; }

    // Font and poll rate anew from the settings, as after the settings dialog.
    void reloadSettings();

private:
    struct Command;
    static const std::vector<Command>& commands();

    void createActions();
    void createMenus();
    QToolBar* createToolBar(const char* name, const std::vector<int>& commandIds);
    void reloadMacroButtons();

    // The device the terminal works with for the piece of work at hand: the active device
    // of the program, null while there is no program around the window.
    static DeviceLink* activeLink();
    // The session reports what its work shows about the connection to the program's view.
    static TerminalSession::Options sessionOptions();
    bool isActiveTerminal() const;
    void pollTick();
    void housekeeping();

    void sendLine(const QString& line);
    void remote();
    void local();
    void deviceClear();
    void serialPoll();
    void toggleAutoRefresh();
    void refresh();
    void editSettings();
    void editMacros();
    void runMacro(int n);
    void saveOutput();
    void clearOutput();

    void outputAppended(const std::string& text) override;
    void outputReplaced(const std::string& output) override;
    void inputAppended(const std::string& text) override;
    void copyToClipboard(const std::string& text) override;

    TerminalSession m_session;
    CTerminalInputView* m_input;
    CTerminalOutputView* m_output;
    QSplitter* m_splitter;
    QMenuBar* m_menuBar;
    QMenu* m_terminalMenu = nullptr;
    QTimer* m_pollTimer;
    QTimer* m_housekeepingTimer;
    std::map<int, QAction*> m_actions;
    std::array<QAction*, MacroTable::kCount> m_macroActions{};
};

}  // namespace corvix
