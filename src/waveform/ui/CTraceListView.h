// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "waveform/ui/CTraceListDoc.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvix {

class DeviceRegistry;
class TraceFetch;

// The trace list window: the traces of the active instrument in a report list, with a
// "&Trace" menu, a tool bar and a context menu to fetch the selected trace as a trace file
// or as text, show its descriptor, or send a trace file into a memory. A fetched trace, or a
// trace file opened here, is shown as a plot.
class CTraceListView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGetAscii = 32817;
    static constexpr int kGetBinary = 32818;
    static constexpr int kSendToMemory = 32825;
    static constexpr int kShowProperties = 32833;
    static constexpr int kRefresh = 32787;
    // The list's own command, which has no id of the program's.
    static constexpr int kPlotFile = -1;

    explicit CTraceListView(DeviceRegistry& devices, QWidget* parent = nullptr);
    ~CTraceListView() override;

    static QWidget* create();

    // Wide enough for every column at its width.
    QSize sizeHint() const override;

    QAction* action(int commandId) const;
    QTreeWidget* list() const { return m_list; }
    // The trace whose row is selected; empty when none is.
    const std::string& selectedTrace() const { return m_selectedTrace; }
    void selectTrace(const std::string& name);
    void refresh();

    void getInBinaryForm();
    void getInAsciiForm();
    void showTraceProperties();
    void sendTraceToMemory();
    void plotTraceFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createColumns();
    void saveColumnWidths();
    void showContextMenu(const QPoint& position);
    void selectionChanged();
    // The selected trace read from the instrument; with withDialog the Capture Trace dialog
    // asks for its settings first. Null when cancelled or after a message.
    std::unique_ptr<TraceFetch> readSelected(const char* block, bool withDialog);
    std::optional<std::string> chooseTraceFile();
    // A save dialog proposing the selected trace's name with extension in the Traces folder.
    std::optional<std::string> chooseSaveFile(const std::string& extension,
                                              const std::string& filter);
    void showPlot(const std::vector<uint8_t>& bytes, const std::string& title);
    // Fills a row's columns from what is known of its trace.
    void showReadTrace(QTreeWidgetItem* item) const;

    CTraceListDoc m_doc;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QTreeWidget* m_list;
    QMenu* m_traceMenu;
    std::map<int, QAction*> m_actions;
    int m_selectedIndex = -1;
    std::string m_selectedTrace;
};

}  // namespace corvix
