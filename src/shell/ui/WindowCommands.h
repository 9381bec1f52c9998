// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <vector>

#include "shell/ui/CommandIcons.h"

class QAction;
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
};

}  // namespace corvix
