// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "panels/ui/CPanelListDoc.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvix {

class DeviceRegistry;

// The panel list window: the panel files of the panel folder with their date and the software
// version that wrote them, with a "&Panel" menu (also the list's context menu) and a tool bar
// to get the instrument's set-up into a new file, send a file back, delete, rename and edit
// files, and read the current set-up as text.
class CPanelListView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRefresh = 32787;
    static constexpr int kGetPanel = 32810;
    static constexpr int kSendPanel = 32811;
    static constexpr int kDeletePanel = 32813;
    static constexpr int kRenamePanel = 32814;
    static constexpr int kAsciiPanel = 32834;
    static constexpr int kEditPanel = 32915;

    enum Column { kNameColumn, kDateColumn, kVersionColumn };

    explicit CPanelListView(DeviceRegistry& devices, QWidget* parent = nullptr);
    ~CPanelListView() override;

    static QWidget* create();

    QSize sizeHint() const override;

    QAction* action(int commandId) const;
    QTreeWidget* list() const { return m_list; }
    const CPanelListDoc& document() const { return m_doc; }
    // Selects the row of that name; false when there is none.
    bool selectPanel(const QString& name);
    // Sorts by column: descending first, the other way round when it is sorted by it already.
    void sortBy(int column);

    void refresh();
    void getPanel();
    void sendPanel();
    void deletePanel();
    void renamePanel();
    void editPanel();
    void showAsciiPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createColumns();
    void saveColumnWidths();
    void widenToContents();
    void showRows();
    void selectionChanged();
    void updateWidgets();
    void showContextMenu(const QPoint& position);
    void itemEdited(QTreeWidgetItem* item, int column);
    // Whether row a goes before row b in the current sort.
    bool before(const PanelFile& a, const PanelFile& b) const;

    CPanelListDoc m_doc;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QTreeWidget* m_list;
    QMenu* m_panelMenu = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<int> m_widenColumns;
    int m_sortColumn = -1;
    bool m_descending = true;
    bool m_filling = false;
};

}  // namespace corvix
