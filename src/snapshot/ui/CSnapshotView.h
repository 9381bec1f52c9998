// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "snapshot/CSnapshotDoc.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvix {

class DeviceRegistry;

// The parameter snapshot window: the stored results of the snapshot database in a report
// list with the parameter's names, value, state, sources and arguments; a "&Parameter" menu,
// a tool bar and a context menu to have the instrument evaluate them again, add, remove and
// edit them.
class CSnapshotView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRefresh = 32787;
    static constexpr int kProperties = 32840;
    static constexpr int kRecompute = 32841;
    static constexpr int kAdd = 32842;
    static constexpr int kRemove = 32843;

    // databasePath: the snapshot database; empty for the one in the user data folder.
    explicit CSnapshotView(DeviceRegistry& devices, const std::string& databasePath = {},
                           QWidget* parent = nullptr);
    ~CSnapshotView() override;

    static QWidget* create();

    QSize sizeHint() const override;

    QAction* action(int commandId) const;
    QTreeWidget* list() const { return m_list; }
    CSnapshotDoc& document() { return m_doc; }
    // The stored results of the selected rows.
    std::vector<long> selectedValueIds() const;
    void selectValue(long valueId);

    // Rebuilds the list; with reevaluate the instrument evaluates every parameter again.
    void rebuild(bool reevaluate);
    void refresh() { rebuild(true); }
    void showProperties();
    void addParameter();
    void removeParameters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createColumns();
    void showContextMenu(const QPoint& position);
    // Sets the enabled states of the commands from the selection in one place.
    void updateWidgets();

    CSnapshotDoc m_doc;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QTreeWidget* m_list;
    std::map<int, QAction*> m_actions;
};

}  // namespace corvix
