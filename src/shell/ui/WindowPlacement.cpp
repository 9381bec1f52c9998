// SPDX-License-Identifier: MIT
#include "shell/ui/WindowPlacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <algorithm>

#include "shell/AppContext.h"
#include "shell/Profile.h"

namespace corvix {

namespace {

// So much of a window stays inside the area that its title bar can still be grabbed.
constexpr int kVisibleMargin = 60;

}  // namespace

// Parented to the window, so the placement object is deleted together with it.
WindowPlacement::WindowPlacement(QMdiSubWindow* window, const QString& typeName)
    : QObject(window), m_window(window), m_typeName(typeName) {}

std::string WindowPlacement::section(const QString& typeName) {
    return "WindowPlacement/" + typeName.toStdString();
}

// Each splitter is saved under its position in the findChildren list, so restoreSplitters must
// find the splitters in the same order for each state to reach the splitter it came from.
void WindowPlacement::follow(QMdiSubWindow* window, const QString& typeName) {
    auto* placement = new WindowPlacement(window, typeName);
    window->installEventFilter(placement);
    const QList<QSplitter*> splitters = window->findChildren<QSplitter*>();
    for (int i = 0; i < splitters.size(); ++i) {
        connect(splitters[i], &QSplitter::splitterMoved, placement,
                [placement, splitter = splitters[i], i] { placement->saveSplitter(splitter, i); });
    }
}

// One-based key: index 0 is stored as "Splitter1".
std::string WindowPlacement::splitterName(int index) {
    return "Splitter" + std::to_string(index + 1);
}

void WindowPlacement::saveSplitter(QSplitter* splitter, int index) const {
    // The splitter state is binary, so the profile keeps it as Base64 text.
    profile().setString(section(m_typeName), splitterName(index),
                        splitter->saveState().toBase64().toStdString());
}

// The panes of a window get the shares the person last gave them in a window of its type.
void WindowPlacement::restoreSplitters(QMdiSubWindow* window, const std::string& where) {
    const QList<QSplitter*> splitters = window->findChildren<QSplitter*>();
    for (int i = 0; i < splitters.size(); ++i) {
        const std::string state = profile().getString(where, splitterName(i), "");
        // An empty string means nothing was saved for this index, and the splitter keeps its
        // current layout.
        if (!state.empty()) {
            splitters[i]->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
        }
    }
}

void WindowPlacement::restore(QMdiSubWindow* window, const QString& typeName) {
    const Profile& settings = profile();
    const std::string where = section(typeName);
    restoreSplitters(window, where);
    // Width marks a saved geometry. Without it the window keeps the place it was given, but its
    // splitters have already been restored.
    if (!settings.contains(where, "Width")) {
        return;
    }
    // Width and height are at least kVisibleMargin, so a saved zero size still gives a 60 by 60
    // window.
    QRect saved(settings.getInt(where, "X", 0), settings.getInt(where, "Y", 0),
                std::max(kVisibleMargin, settings.getInt(where, "Width", 0)),
                std::max(kVisibleMargin, settings.getInt(where, "Height", 0)));
    if (QMdiArea* area = window->mdiArea()) {
        const QSize room = area->viewport()->size();
        // With an 800-pixel-wide viewport, a saved X of 1000 becomes 740 and a negative X becomes
        // 0. A viewport narrower than 60 pins the window at 0.
        saved.moveLeft(std::clamp(saved.x(), 0, std::max(0, room.width() - kVisibleMargin)));
        saved.moveTop(std::clamp(saved.y(), 0, std::max(0, room.height() - kVisibleMargin)));
    }
    window->setGeometry(saved);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Only the normal geometry of a visible window is saved, so maximizing or minimizing never
    // overwrites the last normal place.
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == m_window && placed && m_window->isVisible() && !m_window->isMaximized() &&
        !m_window->isMinimized()) {
        save();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::save() const {
    Profile& settings = profile();
    const std::string where = section(m_typeName);
    const QRect place = m_window->geometry();
    settings.setInt(where, "X", place.x());
    settings.setInt(where, "Y", place.y());
    settings.setInt(where, "Width", place.width());
    settings.setInt(where, "Height", place.height());
}

}  // namespace corvix
