// SPDX-License-Identifier: MIT
#include "waveform/ui/CTraceListView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "comm/DeviceRegistry.h"
#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/ListColumns.h"
#include "shell/ui/WindowCommands.h"
#include "waveform/TraceFetch.h"
#include "waveform/TraceNames.h"
#include "waveform/TraceSend.h"
#include "waveform/ui/AsciiTraceFormatDialog.h"
#include "waveform/ui/CaptureTraceDialog.h"
#include "waveform/ui/WaveformPlot.h"
#include "waveform/ui/WaveformPropertiesDialog.h"

namespace corvix {

namespace {

// The profile section from which the list's column widths are loaded and to which they are saved.
constexpr const char* kColumnSection = "TraceListView";

// Each column has a heading and a starting width. showReadTrace fills columns 1 to 4 in this
// order: samples, segments, sweeps and file name.
const std::vector<ListColumns::Column> kColumns = {
    {"Trace", 60},  {"Samples", 70},   {"Segments", 70},
    {"Sweeps", 70}, {"Filename", 160}, {"Index", 40},
};

// The "&Trace" menu; 0 is a separator.
const std::vector<WindowCommands::Command> kCommands = {
    {CTraceListView::kGetBinary, "Get in &Binary Form", "Binary", CommandIcons::Picture::GetBinary},
    {CTraceListView::kGetAscii, "Get in &ASCII Form", "ASCII", CommandIcons::Picture::GetText},
    {CTraceListView::kSendToMemory, "&Send trace to Memory", "Send",
     CommandIcons::Picture::SendToMemory},
    {CTraceListView::kShowProperties, "Show Trace &Properties", "Properties",
     CommandIcons::Picture::Properties},
    {0, nullptr, nullptr, {}},
    {CTraceListView::kPlotFile, "P&lot Trace File...", nullptr, CommandIcons::Picture::Plot},
    {0, nullptr, nullptr, {}},
    {CTraceListView::kRefresh, "&Refresh", nullptr, CommandIcons::Picture::Refresh},
};

// The four row icons: a small trace drawn in four colours.
QIcon rowIcon(int index) {
    // The row index is taken modulo 4, so the colours cycle. For example, row 5 gives 5 % 4 = 1
    // and is drawn in the second colour.
    static constexpr std::array<QRgb, 4> kColours = {0xD2A000, 0xC83296, 0x1E8CC8, 0x28A03C};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(kColours[static_cast<size_t>(index % 4)]), 2));
    // Six points of a small zigzag that fits inside the 16 by 16 pixmap.
    const QPointF points[] = {{1, 11}, {4, 11}, {6, 3}, {9, 13}, {11, 6}, {15, 6}};
    painter.drawPolyline(points, 6);
    return QIcon(pixmap);
}

std::string traceFilter() {
    return text(StringId::TraceFileFilter);
}

}  // namespace

// The Traces folder is prepared before the first refresh. If it cannot be made,
// prepareTracesFolder shows a message, and the list is still filled.
CTraceListView::CTraceListView(DeviceRegistry& devices, QWidget* parent)
    : QWidget(parent),
      m_doc(devices),
      m_menuBar(new QMenuBar(this)),
      m_toolBar(new QToolBar("Trace", this)),
      m_list(new QTreeWidget(this)),
      m_traceMenu(nullptr) {
    setWindowIcon(CommandIcons::icon(CommandIcons::Picture::TraceList));
    setWindowTitle("Trace List");
    createActions();
    createColumns();
    m_list->setRootIsDecorated(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets eventFilter see the list losing focus, which is when the column widths are
    // saved.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            &CTraceListView::showContextMenu);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CTraceListView::selectionChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_list);
    m_doc.prepareTracesFolder();
    refresh();
}

CTraceListView::~CTraceListView() = default;

QWidget* CTraceListView::create() {
    return new CTraceListView(CorvixApp::instance()->devices());
}

void CTraceListView::createActions() {
    // The keys are the ids listed in kCommands. connectHandlers ties each created action to its
    // member function, including kPlotFile with its id of -1.
    const std::map<int, void (CTraceListView::*)()> handlers = {
        {kGetBinary, &CTraceListView::getInBinaryForm},
        {kGetAscii, &CTraceListView::getInAsciiForm},
        {kSendToMemory, &CTraceListView::sendTraceToMemory},
        {kShowProperties, &CTraceListView::showTraceProperties},
        {kPlotFile, &CTraceListView::plotTraceFile},
        {kRefresh, &CTraceListView::refresh},
    };
    m_traceMenu = m_menuBar->addMenu("&Trace");
    // m_actions maps command id to action. selectionChanged and showContextMenu index it with
    // operator[], so the four trace ids they use must be among kCommands' ids.
    m_actions = WindowCommands::create(this, m_traceMenu, m_toolBar, kCommands, false);
    WindowCommands::connectHandlers(this, m_actions, handlers);
}

QAction* CTraceListView::action(int commandId) const {
    return WindowCommands::find(m_actions, commandId);
}

void CTraceListView::createColumns() {
    ListColumns::load(m_list, kColumnSection, kColumns);
}

void CTraceListView::saveColumnWidths() {
    ListColumns::save(m_list, kColumnSection);
}

bool CTraceListView::eventFilter(QObject* watched, QEvent* event) {
    // Column widths are saved whenever the list loses focus. The event is then passed on to the
    // base class, so it is not consumed.
    if (watched == m_list && event->type() == QEvent::FocusOut) {
        saveColumnWidths();
    }
    return QWidget::eventFilter(watched, event);
}

// The list is rebuilt from scratch, which drops the selection; that is why callers call
// selectTrace afterwards. The closing selectionChanged brings m_selectedTrace and the trace
// actions in line with the new list.
void CTraceListView::refresh() {
    WaitCursor wait(ui());
    m_list->clear();
    int index = 0;
    for (const std::string& name : m_doc.traceNames()) {
        auto* item = new QTreeWidgetItem(m_list, QStringList(QString::fromStdString(name)));
        item->setIcon(0, rowIcon(index++));
        showReadTrace(item);
    }
    selectionChanged();
}

void CTraceListView::showReadTrace(QTreeWidgetItem* item) const {
    // Rows whose trace has not been read yet keep their columns empty.
    const CTraceListDoc::ReadTrace* read = m_doc.readTrace(item->text(0).toStdString());
    if (!read) {
        return;
    }
    // A count the descriptor lacks is shown as an empty cell, not as 0.
    auto number = [](const std::optional<int64_t>& value) {
        return value ? QString::number(*value) : QString();
    };
    QString file = QString::fromStdString(read->file);
    // The file column shows only the part after the last '/', for example "a/b/C1.trc" becomes
    // "C1.trc". The full path goes into the column's tooltip.
    const std::array<QString, 4> texts = {number(read->samples), number(read->segments),
                                          number(read->sweeps), file.section('/', -1)};
    for (size_t i = 0; i < texts.size(); ++i) {
        item->setText(static_cast<int>(i) + 1, texts[i]);
    }
    item->setToolTip(4, file);
}

QSize CTraceListView::sizeHint() const {
    // Frame width on both sides plus 24, plus the sum of all column widths, but never narrower
    // than the tool bar. The height hint is a fixed 300.
    int width = m_list->frameWidth() * 2 + 24;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        width += m_list->columnWidth(static_cast<int>(i));
    }
    return {std::max(width, m_toolBar->sizeHint().width()), 300};
}

void CTraceListView::selectTrace(const std::string& name) {
    // Matches the trace name exactly in column 0. When nothing matches, the current item is left
    // as it is.
    QList<QTreeWidgetItem*> found =
        m_list->findItems(QString::fromStdString(name), Qt::MatchExactly, 0);
    if (!found.isEmpty()) {
        m_list->setCurrentItem(found.front());
    }
}

void CTraceListView::selectionChanged() {
    QTreeWidgetItem* item = m_list->currentItem();
    // A current item can exist without being selected, so both conditions are checked. Only the
    // four trace commands are toggled; Plot and Refresh stay enabled with no selection.
    bool selected = item && item->isSelected();
    m_selectedIndex = selected ? m_list->indexOfTopLevelItem(item) : -1;
    m_selectedTrace = selected ? item->text(0).toStdString() : std::string();
    for (int id : {kGetBinary, kGetAscii, kSendToMemory, kShowProperties}) {
        m_actions[id]->setEnabled(selected);
    }
}

void CTraceListView::showContextMenu(const QPoint& position) {
    // The menu appears only over a row. It reuses the window's own actions, so their enabled state
    // and handlers are shared.
    if (!m_list->itemAt(position)) {
        return;
    }
    QMenu menu(this);
    for (int id : {kGetBinary, kGetAscii, kSendToMemory, kShowProperties}) {
        menu.addAction(m_actions[id]);
    }
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

// Returns null when no trace is selected, when the dialog is cancelled, or when the read fails.
// Each call starts from a default CaptureSettings, so earlier dialog choices are not carried over.
std::unique_ptr<TraceFetch> CTraceListView::readSelected(const char* block, bool withDialog) {
    if (m_selectedTrace.empty()) {
        return nullptr;
    }
    CaptureSettings settings;
    if (withDialog) {
        CaptureTraceDialog dialog(settings, this);
        if (dialog.exec() != QDialog::Accepted) {
            return nullptr;
        }
        settings = dialog.settings();
    }
    auto fetch = std::make_unique<TraceFetch>(m_doc.devices(), m_selectedTrace);
    return fetch->read(settings, block) ? std::move(fetch) : nullptr;
}

std::optional<std::string> CTraceListView::chooseTraceFile() {
    FileDialogRequest request;
    // The trailing "/" opens the dialog in the Traces folder without proposing a file name.
    request.path = m_doc.tracesFolder() + "/";
    request.defaultExtension = TraceFetch::kTraceExtension;
    request.filter = traceFilter();
    request.mustExist = true;
    return ui().chooseOpenFile(request);
}

std::optional<std::string> CTraceListView::chooseSaveFile(const std::string& extension,
                                                          const std::string& filter) {
    FileDialogRequest request;
    // With Traces folder "/t", trace "C1" and extension "txt", the proposed path is "/t/C1.txt".
    request.path = m_doc.tracesFolder() + "/" + m_selectedTrace + "." + extension;
    request.defaultExtension = extension;
    request.filter = filter;
    request.confirmOverwrite = true;
    return ui().chooseSaveFile(request);
}

void CTraceListView::showPlot(const std::vector<uint8_t>& bytes, const std::string& title) {
    WaveformPlot::showTrace(bytes, QString::fromStdString(title), this);
}

void CTraceListView::getInBinaryForm() {
    std::unique_ptr<TraceFetch> fetch = readSelected(TraceFetch::kWholeTrace, true);
    if (!fetch) {
        return;
    }
    // The name is copied because refresh runs selectionChanged, which can clear m_selectedTrace
    // before selectTrace restores the row.
    std::string name = m_selectedTrace;
    std::optional<std::string> path = chooseSaveFile(TraceFetch::kTraceExtension, traceFilter());
    // The Traces folder follows the saved file only when saving succeeded. The trace is still
    // noted and plotted when the save is cancelled, with an empty file so that any earlier file is
    // kept.
    bool saved = path && fetch->saveTraceFile(*path);
    if (saved) {
        m_doc.setTracesFolder(path->substr(0, path->find_last_of('/')));
    }
    m_doc.noteRead(name, fetch->bytes(), saved ? *path : std::string());
    refresh();
    selectTrace(name);
    showPlot(fetch->bytes(), name);
}

void CTraceListView::getInAsciiForm() {
    // The steps run in order: read, choose the format, prepare the text. Any cancel or failure
    // returns before a file is asked for. Unlike the binary path, this one never moves the Traces
    // folder.
    std::unique_ptr<TraceFetch> fetch = readSelected(TraceFetch::kWholeTrace, true);
    AsciiFormat format;
    if (!fetch || !AsciiTraceFormatDialog(this).choose(format) || !fetch->prepareText()) {
        return;
    }
    std::optional<std::string> path = chooseSaveFile("txt", text(StringId::TextFileFilter));
    if (!path) {
        return;
    }
    bool saved = fetch->saveText(*path, format);
    if (!fetch->isOtherMaker()) {
        std::string name = m_selectedTrace;
        m_doc.noteRead(name, fetch->bytes(), saved ? *path : std::string());
        refresh();
        selectTrace(name);
    }
    // The other maker's bare samples carry no descriptor to plot them by.
    if (!fetch->isOtherMaker()) {
        showPlot(fetch->bytes(), m_selectedTrace);
    }
}

void CTraceListView::showTraceProperties() {
    // Only the descriptor is read, with default settings and no dialog. The dialog shows it as
    // Latin-1 text.
    std::unique_ptr<TraceFetch> fetch = readSelected(TraceFetch::kDescriptorOnly, false);
    std::optional<std::string> descriptor = fetch ? fetch->descriptor() : std::nullopt;
    if (descriptor) {
        WaveformPropertiesDialog(
            QString::fromLatin1(descriptor->data(), static_cast<qsizetype>(descriptor->size())),
            this)
            .exec();
    }
}

void CTraceListView::sendTraceToMemory() {
    // The target memory and the active device are checked before the file dialog appears.
    // Cancelling the file choice sends nothing.
    if (!checkMemoryTarget(m_selectedTrace) || !m_doc.devices().CheckActiveDevice()) {
        return;
    }
    if (std::optional<std::string> path = chooseTraceFile()) {
        sendTraceFileToMemory(m_doc.devices().GetActiveDevice(), *path, m_selectedTrace);
    }
}

void CTraceListView::plotTraceFile() {
    std::vector<uint8_t> bytes;
    std::optional<std::string> path = chooseTraceFile();
    if (path && ImportByteArray(*path, &bytes, false, TraceFetch::kTraceExtension, traceFilter())) {
        // The plot title is the file name after the last '/'. Without a '/', npos + 1 wraps to 0
        // and the whole path is used.
        std::string name = path->substr(path->find_last_of('/') + 1);
        showPlot(bytes, name);
    }
}

}  // namespace corvix
