// SPDX-License-Identifier: MIT
#include "waveform/ui/WaveformPlot.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CommandIcons.h"
#include "shell/ui/CorvixApp.h"
#include "waveform/AsciiExport.h"
#include "waveform/SpanMeasurements.h"
#include "waveform/TraceFetch.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformConversion.h"
#include "waveform/WaveformSamples.h"
#include "waveform/ui/AxisScale.h"
#include "waveform/ui/WaveformCanvas.h"

namespace corvix {

namespace {

// Each filter is a description and a pattern separated by '|' and closed with "||". The same
// filter goes to the save dialog and to saveBytes for one export.
constexpr const char* kPictureFilter = "PNG image (*.png)|*.png||";
constexpr const char* kDrawingFilter = "SVG drawing (*.svg)|*.svg||";
constexpr const char* kPointsFilter = "Comma-separated values (*.csv)|*.csv||";

// One row per action. text is the menu label with its '&' mnemonic, toolBarText is the shorter
// label shown beside the icon, and checkable marks the two cursor toggles.
struct PlotCommand {
    WaveformPlot::Command id;
    const char* text;
    const char* toolBarText;
    bool checkable;
    CommandIcons::Picture picture;
};

// The rows follow the order of the Command enum. createActions pushes the actions in this order,
// and action() uses the enum value as an index into m_actions, so a new command needs its row at
// the position of its enum value.
constexpr std::array<PlotCommand, 7> kCommands = {{
    {WaveformPlot::kFit, "&Fit to Window", "Fit", false, CommandIcons::Picture::FitSize},
    {WaveformPlot::kTimeCursors, "&Time Cursors", "Time Cursors", true,
     CommandIcons::Picture::TimeCursors},
    {WaveformPlot::kLevelCursors, "&Level Cursors", "Level Cursors", true,
     CommandIcons::Picture::LevelCursors},
    {WaveformPlot::kAddTraceFile, "&Add Trace File...", "Add Trace", false,
     CommandIcons::Picture::AddTrace},
    {WaveformPlot::kExportPicture, "Save View as &Picture...", "Save PNG", false,
     CommandIcons::Picture::SaveAs},
    {WaveformPlot::kExportDrawing, "Save View as S&VG Drawing...", "Save SVG", false,
     CommandIcons::Picture::SaveAs},
    {WaveformPlot::kExportPoints, "Save &Points in View...", "Save CSV", false,
     CommandIcons::Picture::GetText},
}};

// Returns the trimmed unit of a descriptor field, or fallback when the field is absent or blank.
// For example, an absent HORIZ_UNIT gives "s", " V " gives "V", and "S" gives "s".
QString unitText(const std::optional<std::string>& unit, const char* fallback) {
    QString text = unit ? QString::fromStdString(*unit).trimmed() : QString();
    // The instrument writes its units in capitals; seconds read better as "s" ("S" is siemens).
    if (text == "S") {
        return "s";
    }
    return text.isEmpty() ? QString(fallback) : text;
}

}  // namespace

// Members are destroyed in reverse order: samples first, then waveform, then bytes. The readers
// therefore never outlive the image they read.
struct WaveformPlot::LoadedTrace {
    std::vector<uint8_t> bytes;
    std::unique_ptr<Waveform> waveform;
    std::unique_ptr<WaveformSamples> samples;
    QString name;
};

std::unique_ptr<WaveformPlot::LoadedTrace> WaveformPlot::openTrace(std::vector<uint8_t> bytes,
                                                                   QString name) {
    // The bytes are moved into the trace before the waveform is opened on trace->bytes. The
    // waveform and samples then refer to the buffer the trace keeps, not to the argument.
    auto trace = std::make_unique<LoadedTrace>();
    trace->bytes = std::move(bytes);
    trace->name = std::move(name);
    trace->waveform =
        std::make_unique<Waveform>(openWaveform(trace->bytes, defaultTemplatePath(), false, true));
    // An invalid header, samples not in the Ready state, or zero samples all give null. The
    // callers turn null into the invalid-header message.
    if (!trace->waveform->valid()) {
        return nullptr;
    }
    trace->samples = std::make_unique<WaveformSamples>(*trace->waveform);
    bool plottable =
        trace->samples->state() == WaveformSamples::State::Ready && trace->samples->count() > 0;
    return plottable ? std::move(trace) : nullptr;
}

// For an unplottable image the constructor returns before any child widget exists. m_canvas stays
// null and m_traces empty, so hasData() reports false and the members that test m_canvas return
// early.
WaveformPlot::WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {
    setWindowTitle(title);
    std::unique_ptr<LoadedTrace> first = openTrace(std::move(bytes), title);
    if (!first) {
        return;
    }
    const Waveform& waveform = *first->waveform;
    m_toolBar = new QToolBar("Plot", this);
    // The time unit given here serves every trace laid over later, because addTrace passes only a
    // value unit.
    m_canvas =
        new WaveformCanvas(*first->samples, title, unitText(waveform.textValue("HORIZ_UNIT"), "s"),
                           unitText(waveform.textValue("VERTICAL_UNIT"), "V"), this);
    // Moving the unique_ptr leaves the LoadedTrace where it is, so the samples just handed to the
    // canvas keep their address, even when the vector grows later.
    m_traces.push_back(std::move(first));
    m_cursorLine = new QLabel(this);
    m_measurementLine = new QLabel(this);
    for (QLabel* line : {m_cursorLine, m_measurementLine}) {
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setContentsMargins(6, 2, 6, 2);
    }
    // createActions uses both m_toolBar and m_canvas, so it must run after both exist.
    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    // Stretch factor 1 gives the canvas all the height that the tool bar and the two readout lines
    // do not take.
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_cursorLine);
    layout->addWidget(m_measurementLine);
    // Each viewChanged refreshes the check states and readouts. The direct call after it fills
    // them for the first view.
    connect(m_canvas, &WaveformCanvas::viewChanged, this, &WaveformPlot::updateWidgets);
    updateWidgets();
}

WaveformPlot::~WaveformPlot() = default;

bool WaveformPlot::hasData() const {
    return !m_traces.empty();
}

void WaveformPlot::createActions() {
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is shared by the tool bar and the canvas's context menu. With
    // ActionsContextMenu, the menu lists the widget's own actions. The plot, as parent, owns them.
    for (const PlotCommand& command : kCommands) {
        auto* action = new QAction(CommandIcons::icon(command.picture), command.text, this);
        action->setIconText(command.toolBarText);
        action->setCheckable(command.checkable);
        m_actions.push_back(action);
        m_toolBar->addAction(action);
        m_canvas->addAction(action);
    }
    // The cursor actions use toggled, so a click reaches the canvas. setChecked in updateWidgets
    // emits toggled only when the state differs, and then passes the canvas its own current state.
    connect(action(kFit), &QAction::triggered, m_canvas, &WaveformCanvas::fit);
    connect(action(kTimeCursors), &QAction::toggled, m_canvas, &WaveformCanvas::showTimeCursors);
    connect(action(kLevelCursors), &QAction::toggled, m_canvas, &WaveformCanvas::showLevelCursors);
    // The lambdas call each method with no path, so it asks with a dialog. triggered's bool
    // argument has no place in the optional path parameter.
    connect(action(kAddTraceFile), &QAction::triggered, this, [this] { addTraceFile(); });
    connect(action(kExportPicture), &QAction::triggered, this, [this] { exportPicture(); });
    connect(action(kExportDrawing), &QAction::triggered, this, [this] { exportDrawing(); });
    connect(action(kExportPoints), &QAction::triggered, this, [this] { exportPoints(); });
}

// Command values index m_actions directly. While the vector is empty, as on a plot without data,
// null is returned.
QAction* WaveformPlot::action(Command command) const {
    auto index = static_cast<size_t>(command);
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

// The cursor line hides itself when cursorReadout gives empty text, which happens when no cursors
// are shown. The measurement line always stays visible.
void WaveformPlot::updateWidgets() {
    action(kTimeCursors)->setChecked(m_canvas->timeCursorsShown());
    action(kLevelCursors)->setChecked(m_canvas->levelCursorsShown());
    m_cursorLine->setText(cursorReadout());
    m_cursorLine->setVisible(!m_cursorLine->text().isEmpty());
    m_measurementLine->setText(measurementReadout());
}

// Δt is cursor 1 minus cursor 0, so it may be negative, and 1/Δt uses its magnitude. For example,
// cursors at 0.003 and 0.001 s give Δt = -0.002 and 1/Δt = 500 labelled Hz. For a time unit U
// other than "s" the label is "1/U", and equal cursors show a dash.
QString WaveformPlot::cursorReadout() const {
    if (!m_canvas) {
        return {};
    }
    QStringList parts;
    if (m_canvas->timeCursorsShown()) {
        double dt = m_canvas->timeCursor(1) - m_canvas->timeCursor(0);
        const QString& unit = m_canvas->timeUnit();
        parts << "\u0394t = " + AxisScale::text(dt, unit);
        parts << "1/\u0394t = " +
                     (dt != 0 ? AxisScale::text(1 / std::fabs(dt), unit == "s" ? "Hz" : "1/" + unit)
                              : QString("\u2014"));
    }
    if (m_canvas->levelCursorsShown()) {
        double dv = m_canvas->levelCursor(1) - m_canvas->levelCursor(0);
        QString reading = "\u0394V = " + AxisScale::text(dv, m_canvas->valueUnit());
        // Laid over others, the first trace's values are the ones the cursors stand on.
        parts << (m_traces.size() > 1 ? reading + " (" + m_canvas->traceName(0) + ")" : reading);
    }
    // With neither kind of cursor shown, the result is empty.
    return parts.join("    ");
}

// Laid over others, each trace has a line of its own, named as in the legend.
QString WaveformPlot::measurementReadout() const {
    // A single trace gets one unprefixed line. Several traces give one line each, joined by
    // newlines, so the label grows in height.
    if (!m_canvas) {
        return {};
    }
    if (m_traces.size() == 1) {
        return measurementsOf(0);
    }
    QStringList lines;
    for (size_t trace = 0; trace < m_traces.size(); ++trace) {
        lines << m_canvas->traceName(trace) + ":   " + measurementsOf(trace);
    }
    return lines.join("\n");
}

// A sequence is measured on its first segment: the segments are separate acquisitions, and a
// frequency across the joins between them would mean nothing.
QString WaveformPlot::measurementsOf(size_t trace) const {
    // Only the first of the trace's visible spans is measured. A count of 0 means none of that
    // trace's points lie in view.
    const WaveformSamples& samples = *m_traces[trace]->samples;
    SpanMeasurements measured(samples, m_canvas->visibleSpans(trace).front());
    if (measured.count() == 0) {
        return "No points in view";
    }
    const QString& unit = m_canvas->valueUnit(trace);
    QStringList parts;
    // The "Segment 1:" label appears only for traces with more than one segment, telling that the
    // figures leave the others out.
    if (samples.segmentCount() > 1) {
        parts << "Segment 1:";
    }
    parts << "Min " + AxisScale::text(measured.minimum(), unit)
          << "Max " + AxisScale::text(measured.maximum(), unit)
          << "Pk-Pk " + AxisScale::text(measured.peakToPeak(), unit)
          << "Mean " + AxisScale::text(measured.mean(), unit)
          << "RMS " + AxisScale::text(measured.rms(), unit)
          << "Freq " + (measured.frequency() ? AxisScale::text(*measured.frequency(), "Hz")
                                             : QString("\u2014"));
    parts << QString("(%1 points)").arg(measured.count());
    return parts.join("   ");
}

// With no path and a canvas, an open dialog asks for a file. A cancelled dialog leaves path empty,
// which returns false with no message.
bool WaveformPlot::addTraceFile(std::optional<std::string> path) {
    if (!path && m_canvas) {
        FileDialogRequest request;
        request.path = defaultTracesFolder() + "/";
        request.defaultExtension = TraceFetch::kTraceExtension;
        request.filter = text(StringId::TraceFileFilter);
        request.mustExist = true;
        path = ui().chooseOpenFile(request);
    }
    std::vector<uint8_t> bytes;
    if (!path || !m_canvas) {
        return false;
    }
    // ImportByteArray reads the file into bytes. On failure only the empty-file case gets a
    // message here.
    if (!ImportByteArray(*path, &bytes, false, TraceFetch::kTraceExtension,
                         text(StringId::TraceFileFilter))) {
        // A read error has had its message; an empty file has none yet.
        if (QFileInfo(QString::fromStdString(*path)).size() == 0) {
            ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        }
        return false;
    }
    // The legend name is the file name without its folder, so "/data/c2.trc" shows as "c2.trc".
    return addTrace(std::move(bytes), QFileInfo(QString::fromStdString(*path)).fileName());
}

bool WaveformPlot::addTrace(std::vector<uint8_t> bytes, const QString& name) {
    // Without a canvas the bytes are not opened, and the same invalid-header message shows as for
    // an unreadable image.
    std::unique_ptr<LoadedTrace> trace = m_canvas ? openTrace(std::move(bytes), name) : nullptr;
    if (!trace) {
        ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        return false;
    }
    // The unit is read before push_back, because the move empties trace.
    QString unit = unitText(trace->waveform->textValue("VERTICAL_UNIT"), "V");
    m_traces.push_back(std::move(trace));
    // The canvas gets a reference into the LoadedTrace now owned by m_traces. Nothing in this
    // class removes traces, so it lasts as long as the plot.
    m_canvas->addTrace(*m_traces.back()->samples, name, unit);
    return true;
}

// The suggested file sits in the traces folder, named after the plot title. For example, title
// "C1" and extension "png" give "<traces folder>/C1.png". The dialog asks before overwriting.
std::optional<std::string> WaveformPlot::chooseFile(const char* extension,
                                                    const char* filter) const {
    FileDialogRequest request;
    request.path = defaultTracesFolder() + "/" + m_title.toStdString() + "." + extension;
    request.defaultExtension = extension;
    request.filter = filter;
    request.confirmOverwrite = true;
    return ui().chooseSaveFile(request);
}

bool WaveformPlot::exportPicture(std::optional<std::string> path) {
    // A path given by the caller skips the dialog.
    path = path ? path : chooseFile("png", kPictureFilter);
    if (!path || !m_canvas) {
        return false;
    }
    QByteArray png;
    // The PNG is encoded into memory through a QBuffer, so it reaches the disk through saveBytes
    // like the other exports. grab() renders the canvas at its current size.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_canvas->grab().save(&buffer, "PNG");
    return saveBytes(png, *path, "png", kPictureFilter);
}

// Drawn by the code that paints the screen, so the drawing shows just what the window does.
bool WaveformPlot::exportDrawing(std::optional<std::string> path) {
    path = path ? path : chooseFile("svg", kDrawingFilter);
    if (!path || !m_canvas) {
        return false;
    }
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(m_canvas->size());
    // Setting both size and view box from the canvas makes one SVG unit one canvas pixel.
    generator.setViewBox(m_canvas->rect());
    // At the screen's resolution a font of so many points is as many pixels as on the screen.
    generator.setResolution(m_canvas->logicalDpiX());
    generator.setTitle(m_title);
    QPainter painter(&generator);
    m_canvas->draw(painter);
    // end() finishes the document in the buffer, so it must come before the bytes are saved.
    painter.end();
    return saveBytes(svg, *path, "svg", kDrawingFilter);
}

bool WaveformPlot::saveBytes(const QByteArray& data, const std::string& path, const char* extension,
                             const char* filter) const {
    // The encoded bytes are copied into the vector form that ExportByteArray takes.
    std::vector<uint8_t> bytes(data.begin(), data.end());
    std::string folder;
    return ExportByteArray(folder, path, &bytes, false, extension, filter, false);
}

bool WaveformPlot::exportPoints(std::optional<std::string> path) {
    path = path ? path : chooseFile("csv", kPointsFilter);
    // Only the first trace's points are written. The && chain stops before the canvas is used when
    // there is no path or no canvas.
    return path && m_canvas &&
           writeAsciiSpans(*m_traces.front()->samples, m_canvas->visibleSpans(), *path);
}

WaveformPlot* WaveformPlot::showTrace(std::vector<uint8_t> bytes, const QString& title,
                                      QWidget* owner) {
    // The plot is built without a parent. A plot without data is deleted here and null is returned
    // after the message.
    auto* plot = new WaveformPlot(std::move(bytes), title);
    if (!plot->hasData()) {
        delete plot;
        ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        return nullptr;
    }
    CorvixApp* app = CorvixApp::instance();
    // The fallback to a window of its own covers no application instance, no main frame, or a
    // frame without an MDI area.
    if (QMdiArea* area = app && app->mainFrame() ? app->mainFrame()->mdiArea() : nullptr) {
        QMdiSubWindow* window = area->addSubWindow(plot);
        // Closing the sub-window deletes it, and with it the plot it holds as a child.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        area->setActiveSubWindow(window);
        return plot;
    }
    // Qt::Window makes the plot a top-level window tied to owner, and WA_DeleteOnClose deletes it
    // when closed.
    plot->setParent(owner, Qt::Window);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->show();
    // Opened by a command: it comes to the front, not behind the main window that the
    // progress window has just given the activation back to.
    plot->raise();
    plot->activateWindow();
    return plot;
}

}  // namespace corvix
