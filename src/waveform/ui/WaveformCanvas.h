// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "waveform/WaveformSamples.h"

class QPainter;

namespace corvix {

// The drawing of a trace over its time and value axes, which the person zooms with the wheel
// (time; with Ctrl or Shift the values) around the pointer, pans by dragging and brings back
// to the whole trace with a double click. Two time cursors and two level cursors may be shown
// and dragged. The segments of a sequence get a panel each, one above the other on one time
// axis. Further traces may be laid over the first on the same time axis, each in its colour
// with a value axis of its own on the right and a legend above the panels; zooming and panning
// the values moves every trace's axis alike, so the traces keep their places relative to each
// other. Every column of pixels is drawn from the lowest and highest point that falls in it, so
// a long record costs one pass over the points in view.
class WaveformCanvas : public QWidget {
    Q_OBJECT

public:
    struct Range {
        double low = 0;
        double high = 1;
        double span() const { return high - low; }
    };

    // The canvas keeps a reference to samples, which must outlive it; so for addTrace.
    WaveformCanvas(const WaveformSamples& samples, QString name, QString timeUnit,
                   QString valueUnit, QWidget* parent = nullptr);

    // Lays samples over the traces shown, on the same time axis, and fits the view to all.
    void addTrace(const WaveformSamples& samples, QString name, QString valueUnit);
    size_t traceCount() const { return m_traces.size(); }
    const QString& traceName(size_t trace) const { return m_traces[trace].name; }
    QColor traceColour(size_t trace) const;

    Range visibleTime() const { return m_time; }
    // The level cursors are read on the first trace's values.
    Range visibleValue(size_t trace = 0) const { return m_traces[trace].value; }
    // The points of a trace in view, one span for each segment.
    std::vector<WaveformSamples::Span> visibleSpans(size_t trace = 0) const;
    const QString& timeUnit() const { return m_timeUnit; }
    const QString& valueUnit(size_t trace = 0) const { return m_traces[trace].unit; }

    // Back to the whole trace.
    void fit();
    // Shows the times of range, or a few points about its middle when it is narrower.
    void setVisibleTime(Range range);
    // Shrinks (factor < 1) or widens a range about a point of it, which stays where it is;
    // for the values, around is a level of the first trace and every trace zooms alike.
    void zoomTime(double factor, double around);
    void zoomValue(double factor, double around);

    bool timeCursorsShown() const { return m_cursorsShown[kTime]; }
    bool levelCursorsShown() const { return m_cursorsShown[kLevel]; }
    // Showing cursors that were hidden puts them at a third and two thirds of the view.
    void showTimeCursors(bool shown) { showCursors(kTime, shown); }
    void showLevelCursors(bool shown) { showCursors(kLevel, shown); }
    double timeCursor(int index) const { return m_cursors[kTime][index]; }
    double levelCursor(int index) const { return m_cursors[kLevel][index]; }
    void setTimeCursor(int index, double time) { moveCursor(kTime, index, time); }
    void setLevelCursor(int index, double level) { moveCursor(kLevel, index, level); }

    // Pixels of a time across the canvas, and of a level of a trace in the first panel.
    int xOf(double time) const;
    int yOf(double level, size_t trace = 0) const;

    // The whole canvas as the screen shows it, onto any device: pictures are made by this too.
    void draw(QPainter& painter) const;

    QSize sizeHint() const override;

signals:
    // The visible ranges or a cursor changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static constexpr int kTime = 0;
    static constexpr int kLevel = 1;
    // What a drag moves: the view, or one cursor.
    struct Trace {
        const WaveformSamples* samples;
        QString name;
        QString unit;
        Range full;
        Range value;
    };
    struct Drag {
        bool active = false;
        int kind = -1;  // kTime or kLevel for a cursor, -1 for the view
        int index = 0;
        QPoint last;
    };

    const WaveformSamples& first() const { return *m_traces.front().samples; }
    static Range fullTimeOf(const WaveformSamples& samples);
    static Range fullValueOf(const WaveformSamples& samples);
    // A range narrower than narrowest widened to it about its middle.
    static Range atLeast(Range wanted, double narrowest);
    void findFullTime();
    // Moves every trace's values to the same fractions of their spans: low and high are the
    // fractions of the present span that become the new ends.
    void setValueFractions(double low, double high);
    void showCursors(int kind, bool shown);
    void moveCursor(int kind, int index, double position);
    size_t panelCount() const;
    // The panel that shows a segment of a trace; segments beyond the panels share the last.
    size_t panelOf(size_t segment) const;
    QRect plotArea() const;
    QRect panel(size_t index) const;
    // The panel under a point, or the first when it is under none.
    QRect panelAt(QPoint point) const;
    double timeAt(int x) const;
    double levelAt(int y, const QRect& panel) const;
    double yIn(double level, const QRect& panel, size_t trace = 0) const;
    Drag cursorAt(QPoint point) const;
    QColor drawingColour(size_t trace, size_t segment) const;

    void drawPanel(QPainter& painter, size_t index) const;
    void drawSegmentLabel(QPainter& painter, const QRect& panel, size_t index) const;
    void drawTimeAxis(QPainter& painter, const QRect& panel, bool labelled) const;
    void drawValueAxis(QPainter& painter, const QRect& panel, const QRect& band,
                       size_t trace) const;
    QRect valueLabelBox(size_t trace, int edge, int y, const QRect& band) const;
    void drawSegment(QPainter& painter, const QRect& panel, size_t trace, size_t segment) const;
    void drawCursors(QPainter& painter, const QRect& panel, bool labelled) const;
    void drawAxisTitles(QPainter& painter) const;
    void drawLegend(QPainter& painter) const;

    std::vector<Trace> m_traces;
    QString m_timeUnit;
    Range m_fullTime;
    Range m_time;
    std::array<bool, 2> m_cursorsShown = {false, false};
    std::array<std::array<double, 2>, 2> m_cursors = {};
    Drag m_drag;
};

}  // namespace corvix
