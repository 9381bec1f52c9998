// SPDX-License-Identifier: MIT
#include "waveform/ui/WaveformPlot.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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
#include "waveform/Waveform.h"
#include "waveform/WaveformConversion.h"
#include "waveform/WaveformSamples.h"
#include "waveform/ui/AxisScale.h"
#include "waveform/ui/WaveformCanvas.h"

namespace corvix {

namespace {

constexpr const char* kPictureFilter = "PNG image (*.png)|*.png||";
constexpr const char* kPointsFilter = "Comma-separated values (*.csv)|*.csv||";

struct PlotCommand {
    WaveformPlot::Command id;
    const char* text;
    const char* toolBarText;
    bool checkable;
    CommandIcons::Picture picture;
};

constexpr std::array<PlotCommand, 5> kCommands = {{
    {WaveformPlot::kFit, "&Fit to Window", "Fit", false, CommandIcons::Picture::FitSize},
    {WaveformPlot::kTimeCursors, "&Time Cursors", "Time Cursors", true,
     CommandIcons::Picture::TimeCursors},
    {WaveformPlot::kLevelCursors, "&Level Cursors", "Level Cursors", true,
     CommandIcons::Picture::LevelCursors},
    {WaveformPlot::kExportPicture, "Save View as &Picture...", "Save PNG", false,
     CommandIcons::Picture::SaveAs},
    {WaveformPlot::kExportPoints, "Save &Points in View...", "Save CSV", false,
     CommandIcons::Picture::GetText},
}};

QString unitText(const std::optional<std::string>& unit, const char* fallback) {
    QString text = unit ? QString::fromStdString(*unit).trimmed() : QString();
    // The instrument writes its units in capitals; seconds read better as "s" ("S" is siemens).
    if (text == "S") {
        return "s";
    }
    return text.isEmpty() ? QString(fallback) : text;
}

}  // namespace

WaveformPlot::WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent)
    : QWidget(parent), m_bytes(std::move(bytes)), m_title(title) {
    setWindowTitle(title);
    m_waveform =
        std::make_unique<Waveform>(openWaveform(m_bytes, defaultTemplatePath(), false, true));
    if (!m_waveform->valid()) {
        return;
    }
    m_samples = std::make_unique<WaveformSamples>(*m_waveform);
    if (!hasData()) {
        return;
    }
    m_toolBar = new QToolBar("Plot", this);
    m_canvas = new WaveformCanvas(*m_samples, unitText(m_waveform->textValue("HORIZ_UNIT"), "s"),
                                  unitText(m_waveform->textValue("VERTICAL_UNIT"), "V"), this);
    m_cursorLine = new QLabel(this);
    m_measurementLine = new QLabel(this);
    for (QLabel* line : {m_cursorLine, m_measurementLine}) {
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setContentsMargins(6, 2, 6, 2);
    }
    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_cursorLine);
    layout->addWidget(m_measurementLine);
    connect(m_canvas, &WaveformCanvas::viewChanged, this, &WaveformPlot::updateWidgets);
    updateWidgets();
}

WaveformPlot::~WaveformPlot() = default;

bool WaveformPlot::hasData() const {
    return m_samples && m_samples->state() == WaveformSamples::State::Ready &&
           m_samples->count() > 0;
}

void WaveformPlot::createActions() {
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const PlotCommand& command : kCommands) {
        auto* action = new QAction(CommandIcons::icon(command.picture), command.text, this);
        action->setIconText(command.toolBarText);
        action->setCheckable(command.checkable);
        m_actions.push_back(action);
        m_toolBar->addAction(action);
        m_canvas->addAction(action);
    }
    connect(action(kFit), &QAction::triggered, m_canvas, &WaveformCanvas::fit);
    connect(action(kTimeCursors), &QAction::toggled, m_canvas, &WaveformCanvas::showTimeCursors);
    connect(action(kLevelCursors), &QAction::toggled, m_canvas, &WaveformCanvas::showLevelCursors);
    connect(action(kExportPicture), &QAction::triggered, this, [this] { exportPicture(); });
    connect(action(kExportPoints), &QAction::triggered, this, [this] { exportPoints(); });
}

QAction* WaveformPlot::action(Command command) const {
    auto index = static_cast<size_t>(command);
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

void WaveformPlot::updateWidgets() {
    action(kTimeCursors)->setChecked(m_canvas->timeCursorsShown());
    action(kLevelCursors)->setChecked(m_canvas->levelCursorsShown());
    m_cursorLine->setText(cursorReadout());
    m_cursorLine->setVisible(!m_cursorLine->text().isEmpty());
    m_measurementLine->setText(measurementReadout());
}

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
        parts << "\u0394V = " + AxisScale::text(dv, m_canvas->valueUnit());
    }
    return parts.join("    ");
}

// A sequence is measured on its first segment: the segments are separate acquisitions, and a
// frequency across the joins between them would mean nothing.
QString WaveformPlot::measurementReadout() const {
    if (!m_canvas) {
        return {};
    }
    SpanMeasurements measured(*m_samples, m_canvas->visibleSpans().front());
    if (measured.count() == 0) {
        return "No points in view";
    }
    const QString& unit = m_canvas->valueUnit();
    QStringList parts;
    if (m_samples->segmentCount() > 1) {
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
    path = path ? path : chooseFile("png", kPictureFilter);
    if (!path || !m_canvas) {
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_canvas->grab().save(&buffer, "PNG");
    std::vector<uint8_t> bytes(png.begin(), png.end());
    std::string folder;
    return ExportByteArray(folder, *path, &bytes, false, "png", kPictureFilter, false);
}

bool WaveformPlot::exportPoints(std::optional<std::string> path) {
    path = path ? path : chooseFile("csv", kPointsFilter);
    return path && m_canvas && writeAsciiSpans(*m_samples, m_canvas->visibleSpans(), *path);
}

WaveformPlot* WaveformPlot::showTrace(std::vector<uint8_t> bytes, const QString& title,
                                      QWidget* owner) {
    auto* plot = new WaveformPlot(std::move(bytes), title);
    if (!plot->hasData()) {
        delete plot;
        ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        return nullptr;
    }
    CorvixApp* app = CorvixApp::instance();
    if (QMdiArea* area = app && app->mainFrame() ? app->mainFrame()->mdiArea() : nullptr) {
        QMdiSubWindow* window = area->addSubWindow(plot);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        area->setActiveSubWindow(window);
        return plot;
    }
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
