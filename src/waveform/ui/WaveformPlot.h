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
// picture and the points in view as comma-separated text.
class WaveformPlot : public QWidget {
    Q_OBJECT

public:
    enum Command { kFit, kTimeCursors, kLevelCursors, kExportPicture, kExportPoints };

    // bytes is a trace image as read or loaded from a file; the plot keeps its own copy.
    WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent = nullptr);
    ~WaveformPlot() override;

    bool hasData() const;
    // Null without data.
    WaveformCanvas* canvas() const { return m_canvas; }
    QAction* action(Command command) const;
    QString cursorReadout() const;
    QString measurementReadout() const;

    // Saves the view as PNG, or the points in view as text; with no path a save dialog asks
    // for one. False after a message, or when cancelled.
    bool exportPicture(std::optional<std::string> path = std::nullopt);
    bool exportPoints(std::optional<std::string> path = std::nullopt);

    // Opens a window plotting bytes: a window of the main window's area when there is one, else
    // one of its own. Null, after a message, for no waveform.
    static WaveformPlot* showTrace(std::vector<uint8_t> bytes, const QString& title,
                                   QWidget* owner);

private:
    void createActions();
    void updateWidgets();
    std::optional<std::string> chooseFile(const char* extension, const char* filter) const;

    std::vector<uint8_t> m_bytes;
    std::unique_ptr<Waveform> m_waveform;
    std::unique_ptr<WaveformSamples> m_samples;
    QString m_title;
    QToolBar* m_toolBar = nullptr;
    WaveformCanvas* m_canvas = nullptr;
    QLabel* m_cursorLine = nullptr;
    QLabel* m_measurementLine = nullptr;
    std::vector<QAction*> m_actions;
};

}  // namespace corvix
