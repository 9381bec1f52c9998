// SPDX-License-Identifier: MIT
#pragma once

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
// axis. Every column of pixels is drawn from the lowest and highest point that falls in it, so a
// long record costs one pass over the points in view.
class WaveformCanvas : public QWidget {
    Q_OBJECT

public:
    struct Range {
        double low = 0;
        double high = 1;
        double span() const { return high - low; }
    };

    WaveformCanvas(const WaveformSamples& samples, QString timeUnit, QString valueUnit,
                   QWidget* parent = nullptr);

    Range visibleTime() const { return m_time; }
    Range visibleValue() const { return m_value; }
    // The points in view, one span for each segment.
    std::vector<WaveformSamples::Span> visibleSpans() const;
    const QString& timeUnit() const { return m_timeUnit; }
    const QString& valueUnit() const { return m_valueUnit; }

    // Back to the whole trace.
    void fit();
    // Shows the times of range, or a few points about its middle when it is narrower.
    void setVisibleTime(Range range);
    // Shrinks (factor < 1) or widens a range about a point of it, which stays where it is.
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

    // Pixels of a time across the canvas, and of a level in the first panel.
    int xOf(double time) const;
    int yOf(double level) const;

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
    struct Drag {
        bool active = false;
        int kind = -1;  // kTime or kLevel for a cursor, -1 for the view
        int index = 0;
        QPoint last;
    };

    void findFullRanges();
    void showCursors(int kind, bool shown);
    void moveCursor(int kind, int index, double position);
    void setRange(Range& range, Range wanted, double narrowest);
    size_t panelCount() const;
    QRect plotArea() const;
    QRect panel(size_t index) const;
    // The panel under a point, or the first when it is under none.
    QRect panelAt(QPoint point) const;
    double timeAt(int x) const;
    double levelAt(int y, const QRect& panel) const;
    double yIn(double level, const QRect& panel) const;
    Drag cursorAt(QPoint point) const;

    void drawPanel(QPainter& painter, size_t index) const;
    void drawTimeAxis(QPainter& painter, const QRect& panel, bool labelled) const;
    void drawValueAxis(QPainter& painter, const QRect& panel) const;
    void drawSegment(QPainter& painter, const QRect& panel, size_t segment) const;
    void drawCursors(QPainter& painter, const QRect& panel, bool labelled) const;
    void drawAxisTitles(QPainter& painter) const;

    const WaveformSamples& m_samples;
    QString m_timeUnit;
    QString m_valueUnit;
    Range m_fullTime;
    Range m_fullValue;
    Range m_time;
    Range m_value;
    std::array<bool, 2> m_cursorsShown = {false, false};
    std::array<std::array<double, 2>, 2> m_cursors = {};
    Drag m_drag;
};

}  // namespace corvix
