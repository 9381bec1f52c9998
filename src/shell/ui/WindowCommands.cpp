// SPDX-License-Identifier: MIT
#include "shell/ui/WindowCommands.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace corvix {

// Walks the commands in order, so the menu order follows the vector. An id of 0 becomes a
// separator and gets no action and no map entry. A repeated id keeps only the later action in the
// map, though both appear in the menu.
std::map<int, QAction*> WindowCommands::create(QObject* owner, QMenu* menu, QToolBar* toolBar,
                                               const std::vector<Command>& commands,
                                               bool toolBarSeparators) {
    std::map<int, QAction*> actions;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const Command& command : commands) {
        if (command.id == 0) {
            menu->addSeparator();
            if (toolBarSeparators) {
                toolBar->addSeparator();
            }
            continue;
        }
        auto* action = new QAction(CommandIcons::icon(command.picture), command.text, owner);
        actions[command.id] = action;
        menu->addAction(action);
        if (command.toolBarText) {
            action->setIconText(command.toolBarText);
            // The tool tip is the menu text without its mnemonic ampersands, e.g. "&Save" becomes
            // "Save".
            action->setToolTip(QString(command.text).remove('&'));
            toolBar->addAction(action);
        }
    }
    return actions;
}

// Gives null for an unknown id, where map::at would throw.
QAction* WindowCommands::find(const std::map<int, QAction*>& actions, int commandId) {
    auto found = actions.find(commandId);
    return found == actions.end() ? nullptr : found->second;
}

}  // namespace corvix
