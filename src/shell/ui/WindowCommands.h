// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <map>
#include <vector>

#include "shell/ui/CommandIcons.h"

class QMenu;
class QObject;
class QToolBar;

namespace corvix {

// A window's own commands: one action each, in the window's menu and, where it has a tool-bar
// text, on its tool bar beside its icon.
class WindowCommands {
public:
    struct Command {
        int id;  // 0: a separator
        const char* text;
        const char* toolBarText;  // null: not on the tool bar
        CommandIcons::Picture picture;
    };

    // The actions by command id, owned by owner. With toolBarSeparators the tool bar is
    // grouped as the menu is.
    static std::map<int, QAction*> create(QObject* owner, QMenu* menu, QToolBar* toolBar,
                                          const std::vector<Command>& commands,
                                          bool toolBarSeparators);

    // Connects each command that has a handler to it; a command without one stays inert.
    template <class Window>
    static void connectHandlers(Window* window, const std::map<int, QAction*>& actions,
                                const std::map<int, void (Window::*)()>& handlers) {
        for (const auto& [id, handler] : handlers) {
            QObject::connect(actions.at(id), &QAction::triggered, window, handler);
        }
    }

    // The action of commandId, or null when the window has no such command.
    static QAction* find(const std::map<int, QAction*>& actions, int commandId);
};

}  // namespace corvix
