// SPDX-License-Identifier: MIT
#include "panels/ui/CPanelListView.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <numeric>

#include "comm/DeviceRegistry.h"
#include "panels/PanelFolder.h"
#include "panels/PanelLibrary.h"
#include "panels/ui/AsciiPanelDialog.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/ListColumns.h"
#include "shell/ui/WindowCommands.h"

namespace corvix {

namespace {

// The settings section under which ListColumns keeps this list's column widths.
constexpr const char* kColumnSection = "PanelListView";
// Each row keeps its index into the document's file vector under this role, so a row still finds
// its file after sorting.
constexpr int kFileIndexRole = Qt::UserRole;

// The header text and default width of each column. The order matches the Column enum, and
// sizeHint sums these columns.
const std::vector<ListColumns::Column> kColumns = {
    {"Filename", 100},
    {"Date/Time", 70},
    {"S/W Version", 100},
};

// The "&Panel" menu; 0 is a separator.
const std::vector<WindowCommands::Command> kCommands = {
    {CPanelListView::kGetPanel, "&Get Panel from Scope", "Get", CommandIcons::Picture::GetBinary},
    {CPanelListView::kSendPanel, "&Send Panel to Scope", "Send",
     CommandIcons::Picture::SendToMemory},
    {CPanelListView::kAsciiPanel, "Get ASCII Panel", "ASCII", CommandIcons::Picture::GetText},
    {0, nullptr, nullptr, {}},
    {CPanelListView::kDeletePanel, "&Delete Panel", "Delete", CommandIcons::Picture::Delete},
    {CPanelListView::kRenamePanel, "R&ename Panel", "Rename", CommandIcons::Picture::SaveAs},
    {CPanelListView::kEditPanel, "&Edit Panel", "Edit", CommandIcons::Picture::EditMacros},
    {0, nullptr, nullptr, {}},
    {CPanelListView::kRefresh, "&Refresh Panel List", "Refresh", CommandIcons::Picture::Refresh},
};

QString shownTime(std::time_t time) {
    // lastWrite is in seconds since the epoch and is shown in the locale's short format. before()
    // parses the same text when sorting by date.
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(time), QLocale::ShortFormat);
}

// The shown date sorts by its text only where the locale writes the month first; elsewhere
// (day first, or year first) that text would not sort by date, and the file's time is used.
bool localeWritesMonthFirst() {
    // A short format such as "MM/dd/yy" gives true; "dd.MM.yy" or "yyyy-MM-dd" gives false.
    return QLocale().dateFormat(QLocale::ShortFormat).startsWith("MM");
}

QString lowerText(const std::string& text) {
    // Name and version sort without regard to case because both sides are lowered first.
    return QString::fromStdString(text).toLower();
}

// The text editor the person chose in the environment, else none.
QStringList chosenEditor() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // VISUAL is tried before EDITOR. An unset or blank variable splits to an empty list, so the
    // next one is tried. Arguments are kept: "code --wait" gives the program "code" followed by
    // "--wait".
    for (const char* name : {"VISUAL", "EDITOR"}) {
        QStringList command = QProcess::splitCommand(environment.value(name));
        if (!command.isEmpty()) {
            return command;
        }
    }
    return {};
}

}  // namespace

// m_doc is declared first, so it exists before the widgets. The constructor ends with refresh(),
// so the list is already filled when it is shown.
CPanelListView::CPanelListView(DeviceRegistry& devices, QWidget* parent)
    : QWidget(parent),
      m_doc(devices),
      m_menuBar(new QMenuBar(this)),
      m_toolBar(new QToolBar("Panel", this)),
      m_list(new QTreeWidget(this)) {
    setWindowTitle("Panel List");
    setWindowIcon(CommandIcons::icon(CommandIcons::Picture::PanelList));
    createActions();
    createColumns();
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edit key, or renamePanel() through editItem(), opens a name for editing; a
    // double-click does not.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter watches the list so that its column widths are saved when it loses focus.
    m_list->installEventFilter(this);
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CPanelListView::sortBy);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            &CPanelListView::showContextMenu);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CPanelListView::selectionChanged);
    connect(m_list, &QTreeWidget::itemChanged, this, &CPanelListView::itemEdited);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_list);
    refresh();
}

CPanelListView::~CPanelListView() = default;

QWidget* CPanelListView::create() {
    return new CPanelListView(CorvixApp::instance()->devices());
}

void CPanelListView::createActions() {
    // Maps each command id to its handler; connectHandlers wires every created action to the
    // matching member.
    const std::map<int, void (CPanelListView::*)()> handlers = {
        {kRefresh, &CPanelListView::refresh},
        {kGetPanel, &CPanelListView::getPanel},
        {kSendPanel, &CPanelListView::sendPanel},
        {kDeletePanel, &CPanelListView::deletePanel},
        {kRenamePanel, &CPanelListView::renamePanel},
        {kEditPanel, &CPanelListView::editPanel},
        {kAsciiPanel, &CPanelListView::showAsciiPanel},
    };
    m_panelMenu = m_menuBar->addMenu("&Panel");
    // m_actions is keyed by command id, and updateWidgets() indexes it with those ids directly.
    m_actions = WindowCommands::create(this, m_panelMenu, m_toolBar, kCommands, true);
    WindowCommands::connectHandlers(this, m_actions, handlers);
}

QAction* CPanelListView::action(int commandId) const {
    return WindowCommands::find(m_actions, commandId);
}

void CPanelListView::createColumns() {
    // load() returns the columns that have no saved width; these are widened once, on the first
    // filling that has rows.
    m_widenColumns = ListColumns::load(m_list, kColumnSection, kColumns);
}

// Until the person sets the widths, a column is wide enough for what the first filling put in
// it: the locale's date and time are longer than the default width holds.
void CPanelListView::widenToContents() {
    for (int column : m_widenColumns) {
        const int width = m_list->columnWidth(column);
        m_list->resizeColumnToContents(column);
        // Each column keeps the larger of its current width and its content width, so a column
        // never narrows. Clearing the list afterwards leaves the widths of later refreshes alone.
        m_list->setColumnWidth(column, std::max(width, m_list->columnWidth(column)));
    }
    m_widenColumns.clear();
}

void CPanelListView::saveColumnWidths() {
    ListColumns::save(m_list, kColumnSection);
}

bool CPanelListView::eventFilter(QObject* watched, QEvent* event) {
    // The widths are saved whenever the list loses focus. The event is then passed on unchanged.
    if (watched == m_list && event->type() == QEvent::FocusOut) {
        saveColumnWidths();
    }
    return QWidget::eventFilter(watched, event);
}

QSize CPanelListView::sizeHint() const {
    // The frame is counted on both sides, plus 24 pixels of slack. With the default widths (100 +
    // 70 + 100), the width is 294 plus twice the frame. The hint is never narrower than the tool
    // bar, and its height is fixed at 300.
    int width = m_list->frameWidth() * 2 + 24;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        width += m_list->columnWidth(static_cast<int>(i));
    }
    return {std::max(width, m_toolBar->sizeHint().width()), 300};
}

void CPanelListView::refresh() {
    // The wait cursor stays up until the rows are built, then goes away at the end of the scope.
    WaitCursor wait(ui());
    m_doc.fill();
    showRows();
    // An empty list would size the columns to their headers alone. The pending columns are
    // therefore kept until a filling has rows.
    if (!m_doc.files().empty()) {
        widenToContents();
    }
}

void CPanelListView::showRows() {
    const std::vector<PanelFile>& files = m_doc.files();
    // order holds indexes into files. Until a header is clicked (m_sortColumn -1), rows keep the
    // folder's order. stable_sort keeps rows with equal keys in that order.
    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    if (m_sortColumn >= 0) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return before(files[static_cast<size_t>(a)], files[static_cast<size_t>(b)]);
        });
    }
    // The selected name is taken before clear(). After refresh() it is empty, because fill()
    // cleared the selection; after a sort it puts the same row back under the cursor.
    const QString selected = QString::fromStdString(m_doc.selectedFileName());
    // While m_filling is set, the selection and item-changed signals raised by clear() and by new
    // rows are ignored.
    m_filling = true;
    m_list->clear();
    for (int index : order) {
        const PanelFile& file = files[static_cast<size_t>(index)];
        auto* item = new QTreeWidgetItem(
            m_list, QStringList{QString::fromStdString(file.name), shownTime(file.lastWrite),
                                QString::fromStdString(file.version)});
        // Files with the classic extension get the panel icon; every other extension gets the text
        // icon.
        item->setIcon(kNameColumn,
                      CommandIcons::icon(file.extensionIndex == PanelFolder::kClassicExtension
                                             ? CommandIcons::Picture::PanelList
                                             : CommandIcons::Picture::GetText));
        item->setToolTip(kNameColumn, QString::fromStdString(file.fileName));
        // The row keeps the file's index in the document, not its position in the sorted view.
        item->setData(kNameColumn, kFileIndexRole, index);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (QString::fromStdString(file.fileName) == selected) {
            m_list->setCurrentItem(item);
        }
    }
    m_filling = false;
    // One call after the rebuild brings the document's selection and the actions' states in line
    // with the current row.
    selectionChanged();
}

bool CPanelListView::before(const PanelFile& a, const PanelFile& b) const {
    // Descending order swaps the two arguments, so each comparison below only has to test "less
    // than".
    const PanelFile& first = m_descending ? b : a;
    const PanelFile& second = m_descending ? a : b;
    switch (m_sortColumn) {
        case kDateColumn: {
            // Both shown times are parsed into keys. The keys decide only when the locale writes
            // the month first and both parse; otherwise the raw lastWrite seconds decide.
            auto firstKey = PanelFolder::dateSortKey(shownTime(first.lastWrite).toStdString());
            auto secondKey = PanelFolder::dateSortKey(shownTime(second.lastWrite).toStdString());
            if (localeWritesMonthFirst() && firstKey && secondKey) {
                return *firstKey < *secondKey;
            }
            return first.lastWrite < second.lastWrite;
        }
        case kVersionColumn:
            return lowerText(first.version) < lowerText(second.version);
        default:
            return lowerText(first.name) < lowerText(second.name);
    }
}

void CPanelListView::sortBy(int column) {
    // A new column starts descending; clicking the same column again flips the order. For example,
    // Name, then Name again, gives descending and then ascending.
    m_descending = column == m_sortColumn ? !m_descending : true;
    m_sortColumn = column;
    showRows();
}

bool CPanelListView::selectPanel(const QString& name) {
    // The match is exact on the shown name, which is the file name without its extension.
    QList<QTreeWidgetItem*> found = m_list->findItems(name, Qt::MatchExactly, kNameColumn);
    if (found.isEmpty()) {
        return false;
    }
    m_list->setCurrentItem(found.front());
    return true;
}

void CPanelListView::selectionChanged() {
    if (m_filling) {
        return;
    }
    QTreeWidgetItem* item = m_list->currentItem();
    // The current row can exist without being selected, for instance after a Ctrl-click that
    // deselects it; in that case nothing counts as selected.
    const bool selected = item && item->isSelected();
    m_doc.select(selected ? item->data(kNameColumn, kFileIndexRole).toInt() : -1);
    updateWidgets();
}

void CPanelListView::updateWidgets() {
    const PanelFile* file = m_doc.selected();
    // Send depends on the active instrument: sendAllowed refuses, for example, a classic ".pnl"
    // file for a newer instrument of known version.
    m_actions[kSendPanel]->setEnabled(file &&
                                      PanelLibrary::sendAllowed(m_doc.ident(), file->fileName));
    m_actions[kEditPanel]->setEnabled(file && PanelLibrary::editAllowed(*file));
    m_actions[kDeletePanel]->setEnabled(file != nullptr);
    m_actions[kRenamePanel]->setEnabled(file != nullptr);
}

void CPanelListView::showContextMenu(const QPoint& position) {
    // The "&Panel" menu also serves as the context menu, so both offer the same actions in the
    // same enabled state. The position is mapped from the viewport to the screen.
    m_panelMenu->exec(m_list->viewport()->mapToGlobal(position));
}

void CPanelListView::getPanel() {
    // With no path, getPanel asks for the target in a save dialog. The list is refilled only when
    // a file was written.
    if (m_doc.library().getPanel()) {
        refresh();
    }
}

void CPanelListView::sendPanel() {
    if (const PanelFile* file = m_doc.selected()) {
        // Sending leaves the file as it is, so the list is not refreshed.
        m_doc.library().sendPanel(PanelFolder::pathOf(file->fileName));
    }
}

void CPanelListView::deletePanel() {
    const PanelFile* file = m_doc.selected();
    // The library asks for confirmation first. The list is refilled only when the file is really
    // gone.
    if (file && m_doc.library().deletePanel(*file)) {
        refresh();
    }
}

void CPanelListView::renamePanel() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (item && m_doc.selected()) {
        // This only opens the inline editor; the typed name arrives later in itemEdited().
        m_list->editItem(item, kNameColumn);
    }
}

// The edit of a row's name has ended: the file takes the new name; a refused name puts the
// row's old name back.
void CPanelListView::itemEdited(QTreeWidgetItem* item, int column) {
    // itemChanged fires for every data change, including the rows that showRows() creates, so only
    // name edits made outside a filling count.
    if (m_filling || column != kNameColumn) {
        return;
    }
    // The stored index finds the file even when the list is sorted.
    const int index = item->data(kNameColumn, kFileIndexRole).toInt();
    const PanelFile file = m_doc.files().at(static_cast<size_t>(index));
    const std::string typed = item->text(kNameColumn).toStdString();
    // An edit that ends without a change renames nothing. typed is compared with the name without
    // its extension.
    if (typed == file.name) {
        return;
    }
    // The document's selection is moved to the edited row before the rename.
    m_doc.select(index);
    const bool renamed = m_doc.library().renamePanel(file, typed);
    // Refreshing from within the edit's own signal would delete the item under the editor.
    QMetaObject::invokeMethod(
        this,
        [this, renamed, selected = QString::fromStdString(renamed ? typed : file.name)] {
            refresh();
            selectPanel(selected);
        },
        Qt::QueuedConnection);
}

void CPanelListView::editPanel() {
    const PanelFile* file = m_doc.selected();
    if (!file || !PanelLibrary::editAllowed(*file)) {
        return;
    }
    const QString path = QString::fromStdString(PanelFolder::pathOf(file->fileName));
    QStringList editor = chosenEditor();
    bool started = false;
    if (!editor.isEmpty()) {
        // The first word of the editor command is the program; its own arguments come next, and
        // the file path goes last.
        const QString program = editor.takeFirst();
        started = QProcess::startDetached(program, editor << path);
    } else {
        // When no editor is set in the environment, the desktop's default application for the file
        // type opens it.
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    if (!started) {
        // Both ways of opening can fail, for example when the program is missing; the person then
        // gets a warning naming the path.
        ui().showMessage(
            formatText(text(StringId::CouldNotOpenPanelEditor), path.toStdString().c_str()),
            MessageIcon::Warning);
    }
}

void CPanelListView::showAsciiPanel() {
    std::string panel;
    {
        // The wait cursor is scoped to the queries alone, so it is gone before the modal dialog
        // opens.
        WaitCursor wait(ui());
        panel = m_doc.library().asciiPanel();
    }
    // The dialog lives on the stack and is modal; exec() returns once Ok or Cancel is clicked.
    AsciiPanelDialog(QString::fromStdString(panel), this).exec();
}

}  // namespace corvix
