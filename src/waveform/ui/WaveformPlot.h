// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QToolBar;

namespace corvix {

class Waveform;
class WaveformCanvas;
class WaveformSamples;

// The window of a trace: its drawing, which zooms, pans and carries cursors, a tool bar, the
// cursor readings and the measurements of the part in view; the view may be saved as a PNG
// picture or an SVG drawing and the points in view as comma-separated text. Further trace
// files may be laid over the first, each measured on its own; the level cursors and the saved
// points belong to the first.
class WaveformPlot : public QWidget {
    Q_OBJECT

public:
    enum Command {
        kFit,
        kTimeCursors,
        kLevelCursors,
        kAddTraceFile,
        kExportPicture,
        kExportDrawing,
        kExportPoints
    };

    // bytes is a trace image as read or loaded from a file; the plot keeps its own copy.
    WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent = nullptr);
    ~WaveformPlot() override;

    bool hasData() const;
    // Null without data.
    WaveformCanvas* canvas() const { return m_canvas; }
    QAction* action(Command command) const;
    QString cursorReadout() const;
    QString measurementReadout() const;

    // Lays the trace of a file over those shown; with no path an open dialog asks for one.
    // False after a message, or when cancelled.
    bool addTraceFile(std::optional<std::string> path = std::nullopt);
    // As addTraceFile for a trace image already read; name is what the legend calls it.
    bool addTrace(std::vector<uint8_t> bytes, const QString& name);

    // Saves the view as PNG or SVG, or the points in view as text; with no path a save dialog
    // asks for one. False after a message, or when cancelled.
    bool exportPicture(std::optional<std::string> path = std::nullopt);
    bool exportDrawing(std::optional<std::string> path = std::nullopt);
    bool exportPoints(std::optional<std::string> path = std::nullopt);

    // Opens a window plotting bytes: a window of the main window's area when there is one, else
    // one of its own. Null, after a message, for no waveform.
    static WaveformPlot* showTrace(std::vector<uint8_t> bytes, const QString& title,
                                   QWidget* owner);

private:
    // A trace image with what is read from it; the samples point into the bytes.
    struct LoadedTrace;

    // Null when bytes hold no points to plot.
    static std::unique_ptr<LoadedTrace> openTrace(std::vector<uint8_t> bytes, QString name);
    void createActions();
    void updateWidgets();
    QString measurementsOf(size_t trace) const;
    std::optional<std::string> chooseFile(const char* extension, const char* filter) const;
    bool saveBytes(const QByteArray& data, const std::string& path, const char* extension,
                   const char* filter) const;

    std::vector<std::unique_ptr<LoadedTrace>> m_traces;
    QString m_title;
    QToolBar* m_toolBar = nullptr;
    WaveformCanvas* m_canvas = nullptr;
    QLabel* m_cursorLine = nullptr;
    QLabel* m_measurementLine = nullptr;
    std::vector<QAction*> m_actions;
};

}  // namespace corvix
