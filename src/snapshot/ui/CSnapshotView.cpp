// SPDX-License-Identifier: MIT
#include "snapshot/ui/CSnapshotView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/Strings.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/ListColumns.h"
#include "shell/ui/WindowCommands.h"
#include "snapshot/ui/AddParameterDialog.h"
#include "snapshot/ui/ParameterPropertiesDialog.h"

namespace corvix {

namespace {

// The settings section where ListColumns keeps this list's column widths, shared by load and save.
constexpr const char* kColumnSection = "SnapshotView";

// The instrument's values ("1.9972E+00") and the long names need more room than the short
// names: at the narrower widths they would show cut off until the person widened them.
const std::vector<ListColumns::Column> kColumns = {
    {"Parameter", 100}, {"Definition", 130}, {"Value", 90}, {"State", 45}, {"Source1", 60},
    {"Source2", 60},    {"Arg1", 60},        {"Arg2", 60},  {"Arg3", 60},  {"Arg4", 60},
};

// The "&Parameter" menu, in order; the tool bar shows them all.
const std::vector<WindowCommands::Command> kCommands = {
    {CSnapshotView::kRefresh, "&Refresh", "Refresh", CommandIcons::Picture::Refresh},
    {0, nullptr, nullptr, CommandIcons::Picture::Refresh},
    {CSnapshotView::kProperties, "&Properties...", "Properties", CommandIcons::Picture::Properties},
    {CSnapshotView::kRecompute, "Re&compute", "Recompute", CommandIcons::Picture::Plot},
    {CSnapshotView::kAdd, "&Add Parameter...", "Add", CommandIcons::Picture::Add},
    {CSnapshotView::kRemove, "Re&move Parameter", "Remove", CommandIcons::Picture::Delete},
};

// What each command does, in the tool tip and the status bar.
const std::map<int, StringId> kPrompts = {
    {CSnapshotView::kRefresh, StringId::SnapshotRefreshCommand},
    {CSnapshotView::kProperties, StringId::SnapshotPropertiesCommand},
    {CSnapshotView::kRecompute, StringId::SnapshotRecomputeCommand},
    {CSnapshotView::kAdd, StringId::SnapshotAddCommand},
    {CSnapshotView::kRemove, StringId::SnapshotRemoveCommand},
};

// The row pictures: a small dial, green for a value the instrument vouched for ("OK"),
// amber for any other state.
QIcon rowIcon(const std::string& state) {
    // Any state other than exactly "OK", including an empty one, gets amber.
    QColor colour = state == "OK" ? QColor(0x28, 0xA0, 0x3C) : QColor(0xD2, 0x8C, 0x00);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    // Qt arc angles are in sixteenths of a degree, so this draws the upper half circle; the needle
    // runs from the dot at its centre (8, 10) up to (12, 5).
    painter.drawArc(QRectF(1.5, 3.5, 13, 13), 0, 180 * 16);
    painter.drawLine(QPointF(8, 10), QPointF(12, 5));
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(8, 10), 1.5, 1.5);
    return QIcon(pixmap);
}

}  // namespace

CSnapshotView::CSnapshotView(DeviceRegistry& devices, const std::string& databasePath,
                             QWidget* parent)
    : QWidget(parent),
      m_doc(devices),
      m_menuBar(new QMenuBar(this)),
      m_toolBar(new QToolBar("Snapshot", this)),
      m_list(new QTreeWidget(this)) {
    // The actions and columns exist before the database is opened. The list is filled only when
    // opening succeeds, but updateWidgets runs either way, so with no database the commands are
    // disabled.
    setWindowIcon(CommandIcons::icon(CommandIcons::Picture::Plot));
    createActions();
    createColumns();
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths are saved whenever the list loses focus, as well as in the destructor.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            &CSnapshotView::showContextMenu);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CSnapshotView::updateWidgets);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSnapshotView::showProperties);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_list);
    if (databasePath.empty() ? m_doc.open() : m_doc.open(databasePath)) {
        rebuild(false);
    }
    updateWidgets();
}

CSnapshotView::~CSnapshotView() {
    ListColumns::save(m_list, kColumnSection);
}

QWidget* CSnapshotView::create() {
    return new CSnapshotView(CorvixApp::instance()->devices());
}

void CSnapshotView::createActions() {
    const std::map<int, void (CSnapshotView::*)()> handlers = {
        {kRefresh, &CSnapshotView::refresh},
        {kProperties, &CSnapshotView::showProperties},
        {kAdd, &CSnapshotView::addParameter},
        {kRemove, &CSnapshotView::removeParameters},
    };
    m_actions =
        WindowCommands::create(this, m_menuBar->addMenu("&Parameter"), m_toolBar, kCommands, false);
    // at() throws if a prompt is given for an id that has no action.
    for (const auto& [id, prompt] : kPrompts) {
        m_actions.at(id)->setToolTip(text(prompt));
        m_actions.at(id)->setStatusTip(text(prompt));
    }
    // Recomputing one parameter has no handler: it stays greyed out.
    WindowCommands::connectHandlers(this, m_actions, handlers);
    // Both shortcuts are scoped to this window and its children and added to the view itself, so
    // F5 and Delete act only while focus is inside this window.
    m_actions[kRefresh]->setShortcut(QKeySequence::Refresh);
    m_actions[kRemove]->setShortcut(QKeySequence::Delete);
    for (int id : {kRefresh, kRemove}) {
        m_actions[id]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addActions({m_actions[kRefresh], m_actions[kRemove]});
}

QAction* CSnapshotView::action(int commandId) const {
    return WindowCommands::find(m_actions, commandId);
}

void CSnapshotView::createColumns() {
    ListColumns::load(m_list, kColumnSection, kColumns);
}

bool CSnapshotView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::FocusOut) {
        ListColumns::save(m_list, kColumnSection);
    }
    return QWidget::eventFilter(watched, event);
}

QSize CSnapshotView::sizeHint() const {
    // The width is the sum of the first kColumns column widths plus both frame edges and 24
    // pixels, but never less than the tool bar's width; the height is 300.
    int width = m_list->frameWidth() * 2 + 24;
    for (int i = 0; i < CSnapshotDoc::kColumns; ++i) {
        width += m_list->columnWidth(i);
    }
    return {std::max(width, m_toolBar->sizeHint().width()), 300};
}

void CSnapshotView::rebuild(bool reevaluate) {
    // Selection is kept by value id across the clear. With 'g' and 6 digits, 0.99804 shows as
    // "0.99804", or "0,99804" where the locale writes a decimal comma.
    std::vector<long> selected = selectedValueIds();
    m_list->clear();
    for (const CSnapshotDoc::Row& row : m_doc.rebuild(reevaluate)) {
        QStringList texts;
        for (const std::string& column : row.columns) {
            texts << QString::fromStdString(column);
        }
        // The instrument's own text stays as it came; the database's number is shown the way
        // the person writes numbers.
        if (row.showsStoredValue) {
            texts[CSnapshotDoc::kValueColumn] = QLocale().toString(row.storedValue, 'g', 6);
        }
        auto* item = new QTreeWidgetItem(m_list, texts);
        // The value id is kept in column 0 under Qt::UserRole; selectedValueIds and selectValue
        // read it back.
        item->setData(0, Qt::UserRole, QVariant::fromValue(row.valueId));
        item->setIcon(0, rowIcon(row.columns[CSnapshotDoc::kStateColumn]));
        // The long name may be cut off in its column, so it is also shown as a tool tip.
        item->setToolTip(1, texts[1]);
        item->setSelected(std::find(selected.begin(), selected.end(), row.valueId) !=
                          selected.end());
    }
    updateWidgets();
}

// Ids come in list order.
std::vector<long> CSnapshotView::selectedValueIds() const {
    std::vector<long> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->isSelected()) {
            ids.push_back(item->data(0, Qt::UserRole).value<long>());
        }
    }
    return ids;
}

// Does nothing when no row has the id.
void CSnapshotView::selectValue(long valueId) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).value<long>() == valueId) {
            m_list->setCurrentItem(item);
            return;
        }
    }
}

void CSnapshotView::updateWidgets() {
    size_t selected = selectedValueIds().size();
    bool open = m_doc.isOpen();
    m_actions[kRefresh]->setEnabled(open);
    m_actions[kAdd]->setEnabled(open);
    // Properties needs exactly one selected row and Remove at least one; Recompute is always
    // disabled.
    m_actions[kProperties]->setEnabled(open && selected == 1);
    m_actions[kRemove]->setEnabled(open && selected > 0);
    m_actions[kRecompute]->setEnabled(false);
}

void CSnapshotView::showContextMenu(const QPoint& position) {
    QMenu menu(this);
    // Uses the same actions as the menu, so their enabled state carries over; entries with id 0
    // are separators.
    for (const WindowCommands::Command& command : kCommands) {
        if (command.id == 0) {
            menu.addSeparator();
        } else {
            menu.addAction(m_actions[command.id]);
        }
    }
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CSnapshotView::showProperties() {
    std::vector<long> selected = selectedValueIds();
    // Double-click also reaches here without going through the action's enabled state, so the
    // selection is checked again.
    if (selected.size() != 1) {
        return;
    }
    std::optional<CSnapshotDoc::Properties> properties = m_doc.properties(selected.front());
    if (!properties) {
        return;
    }
    ParameterPropertiesDialog dialog(*properties, m_doc.definitions(), this);
    // The list is rebuilt only when the dialog was accepted and the save worked.
    if (dialog.exec() == QDialog::Accepted && m_doc.saveProperties(dialog.properties())) {
        rebuild(false);
    }
}

void CSnapshotView::addParameter() {
    AddParameterDialog dialog(m_doc.definitions(), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.parameterId()) {
        return;
    }
    if (std::optional<long> added = m_doc.addParameter(*dialog.parameterId())) {
        rebuild(false);
        // rebuild restored the old selection, so it is cleared before only the new row is
        // selected.
        m_list->clearSelection();
        selectValue(*added);
    }
}

void CSnapshotView::removeParameters() {
    std::vector<long> selected = selectedValueIds();
    // Nothing is removed unless the person confirms for that many rows. The list is rebuilt
    // afterwards so it shows what the database now holds.
    if (selected.empty() || !CSnapshotDoc::confirmRemoval(selected.size())) {
        return;
    }
    m_doc.removeResults(selected);
    rebuild(false);
}

}  // namespace corvix
