// SPDX-License-Identifier: MIT
#include "waveform/ui/WaveformCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "waveform/TraceEnvelope.h"
#include "waveform/ui/AxisScale.h"

namespace corvix {

namespace {

// Room on the left for the first trace's tick labels and its rotated axis title, which
// drawAxisTitles places at x = 14.
constexpr int kLeftMargin = 78;
// Used on the right only while a single trace is shown; plotArea replaces it with the overlaid
// traces' axis columns.
constexpr int kRightMargin = 34;
// Each trace laid over the first has a value axis of this width on the right.
constexpr int kRightAxisWidth = 76;
// Space above the panels; drawLegend centres its row on half of it when more than one trace is
// shown.
constexpr int kTopMargin = 10;
// Added above the panels only when traces are overlaid, to make room for the legend row.
constexpr int kLegendHeight = 20;
// Holds the bottom panel's time tick labels and the time axis title, which is drawn 20 pixels
// above the widget's bottom edge.
constexpr int kBottomMargin = 44;
// Vertical space between stacked panels; panelAt also counts it as part of the neighbouring
// panels, so a press in a gap still lands in a panel.
constexpr int kPanelGap = 6;
// Length of the tick marks that stick out of a panel's edge; label boxes are set back from the
// edge by this plus 3 pixels.
constexpr int kTickLength = 5;
// Room each tick label needs, so that neighbouring labels never meet.
constexpr int kTimeLabelWidth = 90;
// Vertical room per value label; drawValueAxis asks AxisScale for at least 3 ticks, or panel
// height / 36 if that is more.
constexpr int kValueLabelHeight = 36;
// Height of one value label and of the level cursor names; valueLabelBox clamps labels so that
// this whole height stays inside the band.
constexpr int kValueTextHeight = 16;
// Up to this many segments get a panel each; more share one panel.
constexpr size_t kMaxPanels = 8;
// Pixels within which a press takes hold of a cursor.
constexpr int kCursorGrip = 4;
// One notch of the wheel shrinks the range in view to this fraction.
constexpr double kZoomStep = 0.8;
// Qt reports wheel angles in eighths of a degree, and a usual notch is 15 degrees, which is 120.
// So one notch applies kZoomStep once, and half a notch applies its square root.
constexpr int kNotch = 120;
// A column per pixel; a few more when a narrow canvas is zoomed far in cost nothing.
constexpr size_t kMostColumns = 16384;

// Segment colours, chosen to stay apart on a white background; traces laid over each other
// take them in turn.
constexpr std::array<QRgb, 6> kSegmentColours = {0x0050B4, 0xC8321E, 0x1E9632,
                                                 0x8C3CB4, 0xD28C00, 0x00969B};
// Colours of cursor 1 and cursor 2; drawCursors uses the same two colours for the time cursors and
// for the level cursors.
constexpr std::array<QRgb, 2> kCursorColours = {0xE0218A, 0x0A8C78};

// The unit prefix comes from whichever end of the range has the larger magnitude. The title then
// shows the same scale as the tick labels, which use that prefix too.
QString axisTitle(const QString& name, WaveformCanvas::Range range, const QString& unit) {
    AxisScale::Prefix prefix =
        AxisScale::prefixFor(std::max(std::fabs(range.low), std::fabs(range.high)));
    return name + " (" + prefix.symbol + unit + ")";
}

}  // namespace

// The widget needs at least one trace, because first() and m_traces.front() are used everywhere;
// the constructor adds it at once.
WaveformCanvas::WaveformCanvas(const WaveformSamples& samples, QString name, QString timeUnit,
                               QString valueUnit, QWidget* parent)
    : QWidget(parent), m_timeUnit(std::move(timeUnit)) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumSize(320, 200);
    // Move events also arrive with no button held, so mouseMoveEvent can change the pointer shape
    // while it hovers over a cursor.
    setMouseTracking(true);
    // addTrace also works out the full time range and fits the view, so the canvas is ready to
    // paint as soon as construction ends.
    addTrace(samples, std::move(name), std::move(valueUnit));
}

QSize WaveformCanvas::sizeHint() const {
    return {760, 400};
}

// Only a pointer to samples is stored. Adding a trace resets the whole view, so any zoom or pan is
// lost; cursor positions are kept.
void WaveformCanvas::addTrace(const WaveformSamples& samples, QString name, QString valueUnit) {
    Range full = fullValueOf(samples);
    m_traces.push_back({&samples, std::move(name), std::move(valueUnit), full, full});
    findFullTime();
    fit();
}

QColor WaveformCanvas::traceColour(size_t trace) const {
    // Wraps around after six colours: trace or segment 7 takes the same colour as index 1.
    return QColor::fromRgb(kSegmentColours[trace % kSegmentColours.size()]);
}

// Alone, a trace tells its segments apart by colour; laid over others, it keeps its own.
QColor WaveformCanvas::drawingColour(size_t trace, size_t segment) const {
    // For example, with one trace, segment 2 is drawn in the third colour; with two traces, every
    // segment of trace 1 uses the second colour.
    return traceColour(traceCount() > 1 ? trace : segment);
}

// An empty record gives the default range 0..1.
WaveformCanvas::Range WaveformCanvas::fullTimeOf(const WaveformSamples& samples) {
    if (samples.count() == 0) {
        return {};
    }
    // Every segment is taken to have pointsPerSegment points, and its last one has this index.
    // Count is used as well, so a record shorter than one segment does not index past its end.
    size_t last = std::min(samples.count(), samples.pointsPerSegment()) - 1;
    Range full = {samples.timeIn(0, 0), samples.timeIn(0, last)};
    // Segments may start at different times, so each one's first and last point can widen the
    // range.
    for (size_t segment = 0; segment < samples.segmentCount(); ++segment) {
        full.low = std::min(full.low, samples.timeIn(segment, 0));
        full.high = std::max(full.high, samples.timeIn(segment, last));
    }
    return full;
}

WaveformCanvas::Range WaveformCanvas::fullValueOf(const WaveformSamples& samples) {
    if (samples.count() == 0) {
        return {};
    }
    // A one-column envelope over every point gives the overall minimum and maximum in a single
    // pass.
    TraceEnvelope whole(samples, {0, samples.count()}, 1);
    Range full = {whole.columns()[0].min, whole.columns()[0].max};
    // A flat trace or a single point still gets an axis with some room around it.
    double spread = full.span();
    // For example, 0..10 gets 5% padding and becomes -0.5..10.5. A flat trace at 2 becomes
    // 1.8..2.2. A flat trace at 0 gets the 1e-3 floor.
    double pad = spread > 0 ? spread * 0.05 : std::max(std::fabs(full.low) * 0.1, 1e-3);
    return {full.low - pad, full.high + pad};
}

void WaveformCanvas::findFullTime() {
    // Starting from the first trace and then taking every trace also includes the first again;
    // that does no harm.
    m_fullTime = fullTimeOf(first());
    for (const Trace& trace : m_traces) {
        Range full = fullTimeOf(*trace.samples);
        m_fullTime = {std::min(m_fullTime.low, full.low), std::max(m_fullTime.high, full.high)};
    }
    // A single point, or equal first and last times, would leave a zero span, and xOf and timeAt
    // divide by that span.
    if (m_fullTime.high <= m_fullTime.low) {
        m_fullTime.high = m_fullTime.low + 1e-9;
    }
}

void WaveformCanvas::fit() {
    // Each trace returns to its own padded full range, so overlaid traces again fill the panel
    // height independently.
    m_time = m_fullTime;
    for (Trace& trace : m_traces) {
        trace.value = trace.full;
    }
    update();
    emit viewChanged();
}

// A range narrower than a few points, or than a millionth of the whole values, shows nothing
// more and would only lose the digits of its axis.
WaveformCanvas::Range WaveformCanvas::atLeast(Range wanted, double narrowest) {
    // Written as a negated >= so that a NaN span, where every comparison is false, is also
    // replaced by the narrowest range about its middle.
    if (!(wanted.span() >= narrowest)) {
        double middle = (wanted.low + wanted.high) / 2;
        wanted = {middle - narrowest / 2, middle + narrowest / 2};
    }
    return wanted;
}

void WaveformCanvas::setVisibleTime(Range range) {
    // The sample interval is read from the first two points of the first trace's segment 0. With a
    // single point, the whole time span is used instead.
    double interval = first().pointsPerSegment() > 1 ? first().timeIn(0, 1) - first().timeIn(0, 0)
                                                     : m_fullTime.span();
    // The narrowest view is four intervals, or a billionth of the whole time, whichever is wider.
    // With 1 ns sampling, any narrower request becomes 4 ns about its middle.
    m_time = atLeast(range, std::max(4 * interval, m_fullTime.span() * 1e-9));
    update();
    emit viewChanged();
}

void WaveformCanvas::zoomTime(double factor, double around) {
    // For example, a view of 0..10 zoomed by 0.8 around 2 becomes 0.4..8.4. The point 2 stays at
    // the same pixel, because both distances to the ends shrink by the same factor.
    setVisibleTime(
        {around - (around - m_time.low) * factor, around + (m_time.high - around) * factor});
}

void WaveformCanvas::zoomValue(double factor, double around) {
    Range value = m_traces.front().value;
    // The position of around as a fraction of the first trace's range. Using fractions lets one
    // zoom apply to every trace alike.
    double at = (around - value.low) / value.span();
    // For example, a range of 0..10 zoomed by 0.8 around 5: at = 0.5, and the fractions are 0.1
    // and 0.9. The first trace becomes 1..9, and every other trace keeps 10% off each end as well.
    setValueFractions(at - at * factor, at + (1 - at) * factor);
}

void WaveformCanvas::setValueFractions(double low, double high) {
    for (Trace& trace : m_traces) {
        double span = trace.value.span();
        // Each trace is limited to a millionth of its own full span, so a trace can reach its
        // limit before the others; after that they no longer move exactly alike.
        trace.value = atLeast({trace.value.low + low * span, trace.value.low + high * span},
                              trace.full.span() * 1e-6);
    }
    update();
    emit viewChanged();
}

void WaveformCanvas::showCursors(int kind, bool shown) {
    // Cursors that are already shown keep their positions; only a hidden set is placed again,
    // using the view at the moment it is turned on.
    if (shown && !m_cursorsShown[kind]) {
        // Level cursors are positions on the first trace's values, so they are placed using that
        // trace's range.
        Range range = kind == kTime ? m_time : m_traces.front().value;
        m_cursors[kind] = {range.low + range.span() / 3, range.low + range.span() * 2 / 3};
    }
    m_cursorsShown[kind] = shown;
    update();
    emit viewChanged();
}

void WaveformCanvas::moveCursor(int kind, int index, double position) {
    // The position is stored without clamping, so a cursor may lie outside the view; it is then
    // drawn off the panel and clipped away.
    m_cursors[kind][index] = position;
    update();
    emit viewChanged();
}

std::vector<WaveformSamples::Span> WaveformCanvas::visibleSpans(size_t trace) const {
    const WaveformSamples& samples = *m_traces[trace].samples;
    std::vector<WaveformSamples::Span> spans;
    for (size_t segment = 0; segment < samples.segmentCount(); ++segment) {
        // One span per segment of this trace, cut to the shared time view; a segment outside the
        // view gives whatever spanBetween returns for no points.
        spans.push_back(samples.spanBetween(segment, m_time.low, m_time.high));
    }
    return spans;
}

size_t WaveformCanvas::panelCount() const {
    size_t segments = first().segmentCount();
    // One segment gets one panel. Two to eight segments get one panel each. Nine or more all share
    // a single panel. For example, 12 segments are drawn together in one panel.
    return segments > 1 && segments <= kMaxPanels ? segments : 1;
}

size_t WaveformCanvas::panelOf(size_t segment) const {
    // With one shared panel this always gives 0, so every segment is drawn into it.
    return std::min(segment, panelCount() - 1);
}

QRect WaveformCanvas::plotArea() const {
    auto overlaid = static_cast<int>(traceCount()) - 1;
    // For example, three traces leave two overlaid, which reserves 2 × 76 = 152 pixels on the
    // right, one axis column each.
    int right = overlaid > 0 ? overlaid * kRightAxisWidth : kRightMargin;
    int top = kTopMargin + (overlaid > 0 ? kLegendHeight : 0);
    return rect().adjusted(kLeftMargin, top, -right, -kBottomMargin);
}

QRect WaveformCanvas::panel(size_t index) const {
    QRect area = plotArea();
    auto panels = static_cast<int>(panelCount());
    // The gap is added back before dividing, so the last panel ends exactly at the area's bottom.
    // A 300-pixel area with 3 panels gives a pitch of 102, panels 96 tall, and tops at 0, 102 and
    // 204.
    int pitch = (area.height() + kPanelGap) / panels;
    int top = area.top() + static_cast<int>(index) * pitch;
    return {area.left(), top, area.width(), pitch - kPanelGap};
}

QRect WaveformCanvas::panelAt(QPoint point) const {
    for (size_t index = 0; index < panelCount(); ++index) {
        // Each panel is grown by a full gap above and below, so neighbours overlap; the loop runs
        // from the top, so the upper panel wins in a gap.
        if (panel(index).adjusted(0, -kPanelGap, 0, kPanelGap).contains(point)) {
            return panel(index);
        }
    }
    return panel(0);
}

int WaveformCanvas::xOf(double time) const {
    QRect area = plotArea();
    double x = area.left() + (time - m_time.low) / m_time.span() * area.width();
    // Clamped before rounding so that a point far outside a deeply zoomed view still fits in an
    // int; the painter then clips it away.
    return static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
}

int WaveformCanvas::yOf(double level, size_t trace) const {
    // Always uses the first panel; with several panels a caller gets that panel's pixel, not the
    // one where the segment is drawn.
    return static_cast<int>(std::lround(std::clamp(yIn(level, panel(0), trace), -1e6, 1e6)));
}

double WaveformCanvas::yIn(double level, const QRect& panel, size_t trace) const {
    Range value = m_traces[trace].value;
    // The range's low end lands on the panel's bottom row, and higher levels go up, since screen y
    // grows downward.
    return panel.bottom() - (level - value.low) / value.span() * panel.height();
}

double WaveformCanvas::timeAt(int x) const {
    QRect area = plotArea();
    // The inverse of xOf, without rounding or clamping.
    return m_time.low + (x - area.left()) * m_time.span() / area.width();
}

double WaveformCanvas::levelAt(int y, const QRect& panel) const {
    Range value = m_traces.front().value;
    // Always reads the first trace's range, which matches the level cursors and zoomValue working
    // in that trace's levels.
    return value.low + (panel.bottom() - y) * value.span() / panel.height();
}

void WaveformCanvas::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    // Some desktops turn a wheel held with Shift into a sideways one.
    int notches = delta.y() != 0 ? delta.y() : delta.x();
    // A positive delta, the wheel turned away from the user, shrinks the range, which zooms in;
    // -120 gives 1/0.8 = 1.25 and zooms out.
    double factor = std::pow(kZoomStep, static_cast<double>(notches) / kNotch);
    QPoint at = event->position().toPoint();
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        // The level under the pointer is measured in the panel under it, so the zoom stays fixed
        // at the pointer in any stacked panel.
        zoomValue(factor, levelAt(at.y(), panelAt(at)));
    } else {
        zoomTime(factor, timeAt(at.x()));
    }
    event->accept();
}

WaveformCanvas::Drag WaveformCanvas::cursorAt(QPoint point) const {
    QRect here = panelAt(point);
    // Cursor 1 is tested before cursor 2, and for each the time cursor before the level cursor, so
    // where several lie within the grip the first of these wins.
    for (int index = 0; index < 2; ++index) {
        if (m_cursorsShown[kTime] &&
            std::abs(xOf(m_cursors[kTime][index]) - point.x()) <= kCursorGrip) {
            return {true, kTime, index, point};
        }
        if (m_cursorsShown[kLevel] &&
            std::fabs(yIn(m_cursors[kLevel][index], here) - point.y()) <= kCursorGrip) {
            return {true, kLevel, index, point};
        }
    }
    // Nothing was gripped, so the drag moves the view. The result is marked active whenever it is
    // returned; mouseMoveEvent uses only its kind when hovering.
    return {true, -1, 0, point};
}

void WaveformCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every left press starts a drag; the pointer shape shows whether it moves a cursor or pans
    // the view.
    m_drag = cursorAt(event->position().toPoint());
    setCursor(m_drag.kind == kTime    ? Qt::SplitHCursor
              : m_drag.kind == kLevel ? Qt::SplitVCursor
                                      : Qt::ClosedHandCursor);
}

void WaveformCanvas::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    // No drag is active before the first press or after a release; moving the mouse then only
    // updates the pointer shape.
    if (!m_drag.active) {
        Drag hover = cursorAt(at);
        setCursor(hover.kind == kTime    ? Qt::SplitHCursor
                  : hover.kind == kLevel ? Qt::SplitVCursor
                                         : Qt::ArrowCursor);
        return;
    }
    // The panel is found from the previous point, not the current one, so a drag that crosses into
    // another panel keeps the scale of the panel it started in.
    QRect here = panelAt(m_drag.last);
    if (m_drag.kind == kTime) {
        moveCursor(kTime, m_drag.index, timeAt(at.x()));
    } else if (m_drag.kind == kLevel) {
        moveCursor(kLevel, m_drag.index, levelAt(at.y(), here));
    } else {
        // Time at the old pointer minus time at the new one: dragging right by 10 pixels moves the
        // view earlier by 10 pixels' worth of time, so the trace follows the pointer.
        double dt = timeAt(m_drag.last.x()) - timeAt(at.x());
        // Dragging down by a quarter of the panel height gives dv = 0.25. Every trace's range then
        // moves up by a quarter of its span, and the traces move down with the pointer.
        double dv = static_cast<double>(at.y() - m_drag.last.y()) / here.height();
        // The time view is set directly, without the minimum-width check, since a pan keeps the
        // span. setValueFractions then repaints and signals once for both changes.
        m_time = {m_time.low + dt, m_time.high + dt};
        setValueFractions(dv, 1 + dv);
    }
    m_drag.last = at;
}

void WaveformCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Clearing the drag makes later moves act as hover again.
    m_drag = {};
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

void WaveformCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A double click first arrives as a press that starts a drag; the release clears it, and
        // then the view is fitted.
        fit();
    }
}

void WaveformCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter);
}

void WaveformCanvas::draw(QPainter& painter) const {
    // The background is filled here, not left to the widget's auto-fill, because draw also paints
    // onto pictures and other devices that have no widget background.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRect area = plotArea();
    // Nothing but the background is drawn for an empty first trace, or when the plot area is too
    // small for axes to make sense.
    if (first().count() == 0 || area.width() < 10 || area.height() < 10) {
        return;
    }
    for (size_t index = 0; index < panelCount(); ++index) {
        drawPanel(painter, index);
    }
    drawAxisTitles(painter);
    if (traceCount() > 1) {
        drawLegend(painter);
    }
}

// Tick labels keep to their panel and half the gaps either side of it, moved in a little
// where a tick is at the edge, so the labels of stacked panels never meet.
void WaveformCanvas::drawPanel(QPainter& painter, size_t index) const {
    QRect strip = panel(index);
    // Only the bottom panel carries time tick labels, since all panels share one time axis.
    bool bottom = index + 1 == panelCount();
    // A band whose height is set on the next line: the first panel's band starts at the widget's
    // top and the last one's runs to its bottom, so edge labels can use the margins.
    QRect band(0, index == 0 ? 0 : strip.top() - kPanelGap / 2, width(), 0);
    band.setBottom(bottom ? height() : strip.bottom() + kPanelGap / 2);
    painter.fillRect(strip, QColor(0xFA, 0xFA, 0xFA));
    drawTimeAxis(painter, strip, bottom);
    for (size_t trace = 0; trace < traceCount(); ++trace) {
        drawValueAxis(painter, strip, band, trace);
    }
    // Traces and cursors are clipped to the panel, but the axes drawn before this point may reach
    // into the margins.
    painter.setClipRect(strip);
    for (size_t trace = 0; trace < traceCount(); ++trace) {
        for (size_t segment = 0; segment < m_traces[trace].samples->segmentCount(); ++segment) {
            // Segments are drawn trace by trace, so later traces are painted over earlier ones;
            // with a shared panel every segment passes this test.
            if (panelOf(segment) == index) {
                drawSegment(painter, strip, trace, segment);
            }
        }
    }
    drawSegmentLabel(painter, strip, index);
    drawCursors(painter, strip, index == 0);
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::Text));
    // The frame is drawn last, over any trace line that ran along an edge.
    painter.drawRect(strip);
}

void WaveformCanvas::drawSegmentLabel(QPainter& painter, const QRect& panel, size_t index) const {
    size_t segments = first().segmentCount();
    if (segments < 2) {
        return;
    }
    // With nine or more segments sharing one panel, the label gives their count instead of a
    // segment number.
    bool shared = panelCount() == 1;
    QString label =
        shared ? QString("%1 segments").arg(segments) : QString("Segment %1").arg(index + 1);
    // Padded by 4 pixels across and 1 pixel up and down, and placed 4 pixels inside the panel's
    // top-left corner over a nearly opaque fill, so the label stays readable above the trace.
    QRect box = painter.fontMetrics().boundingRect(label).adjusted(-4, -1, 4, 1);
    box.moveTopLeft(panel.topLeft() + QPoint(4, 4));
    painter.fillRect(box, QColor(0xFA, 0xFA, 0xFA, 0xD0));
    painter.setPen(traceCount() > 1 ? palette().color(QPalette::Text)
                                    : drawingColour(0, shared ? 0 : index));
    painter.drawText(box, Qt::AlignCenter, label);
}

void WaveformCanvas::drawTimeAxis(QPainter& painter, const QRect& panel, bool labelled) const {
    // Asks AxisScale for about one tick every 90 pixels, and never fewer than 2 ticks.
    double step = AxisScale::tickStep(m_time.span(), std::max(2, panel.width() / kTimeLabelWidth));
    AxisScale::Prefix prefix =
        AxisScale::prefixFor(std::max(std::fabs(m_time.low), std::fabs(m_time.high)));
    QPen grid(QColor(0xDC, 0xDC, 0xDC), 1, Qt::DotLine);
    QPen text(palette().color(QPalette::Text));
    // Ticks are counted in whole steps so that zero is written as 0, not as a rounding residue.
    for (auto k = static_cast<long long>(std::ceil(m_time.low / step));
         static_cast<double>(k) * step <= m_time.high; ++k) {
        double tick = static_cast<double>(k) * step;
        int x = xOf(tick);
        painter.setPen(grid);
        painter.drawLine(x, panel.top(), x, panel.bottom());
        if (labelled) {
            painter.setPen(text);
            painter.drawLine(x, panel.bottom(), x, panel.bottom() + kTickLength);
            // Labels are 90 pixels wide and centred on the tick; together with the tick spacing
            // above, this keeps neighbouring labels apart.
            painter.drawText(
                QRect(x - kTimeLabelWidth / 2, panel.bottom() + kTickLength, kTimeLabelWidth, 16),
                Qt::AlignCenter, QString::number(tick * prefix.scale, 'g', 6));
        }
    }
}

// The first trace's values are on the left, with the grid; each further trace has its ticks
// and labels in its colour in a column of its own on the right.
void WaveformCanvas::drawValueAxis(QPainter& painter, const QRect& panel, const QRect& band,
                                   size_t trace) const {
    Range value = m_traces[trace].value;
    double step =
        AxisScale::tickStep(value.span(), std::max(3, panel.height() / kValueLabelHeight));
    AxisScale::Prefix prefix =
        AxisScale::prefixFor(std::max(std::fabs(value.low), std::fabs(value.high)));
    QPen grid(QColor(0xDC, 0xDC, 0xDC), 1, Qt::DotLine);
    // With several traces, each axis takes the trace's legend colour, so a reader can match axes
    // to traces.
    QPen text(traceCount() > 1 ? traceColour(trace) : palette().color(QPalette::Text));
    int edge =
        trace == 0 ? panel.left() : panel.right() + (static_cast<int>(trace) - 1) * kRightAxisWidth;
    int outward = trace == 0 ? -kTickLength : kTickLength;
    for (auto k = static_cast<long long>(std::ceil(value.low / step));
         static_cast<double>(k) * step <= value.high; ++k) {
        double tick = static_cast<double>(k) * step;
        auto y = static_cast<int>(std::lround(yIn(tick, panel, trace)));
        if (trace == 0) {
            // The grid follows the first trace's ticks only; other traces' ticks would not line up
            // with it.
            painter.setPen(grid);
            painter.drawLine(panel.left(), y, panel.right(), y);
        }
        painter.setPen(text);
        painter.drawLine(edge, y, edge + outward, y);
        painter.drawText(valueLabelBox(trace, edge, y, band),
                         (trace == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         QString::number(tick * prefix.scale, 'g', 6));
    }
    if (trace > 0) {
        // Further traces draw their own axis line. The first trace's left axis is the panel frame
        // drawn at the end of drawPanel.
        painter.drawLine(edge, panel.top(), edge, panel.bottom());
    }
}

// Left of the first trace's axis, or right of a further trace's; kept within band.
QRect WaveformCanvas::valueLabelBox(size_t trace, int edge, int y, const QRect& band) const {
    // For the first trace, the box runs from the widget's left edge to 8 pixels before the axis.
    // For further traces, it starts 8 pixels after the axis and is 76 - 10 - 24 = 42 pixels wide.
    QRect box = trace == 0 ? QRect(0, y, edge - kTickLength - 3, kValueTextHeight)
                           : QRect(edge + kTickLength + 3, y,
                                   kRightAxisWidth - 2 * kTickLength - 24, kValueTextHeight);
    // Centred on the tick's y but clamped inside the band, so a label at a panel's top or bottom
    // edge is pushed in instead of overlapping the next panel's labels.
    box.moveTop(
        std::clamp(y - kValueTextHeight / 2, band.top(), band.bottom() - kValueTextHeight + 1));
    return box;
}

// The points in view and one either side, so the line runs on to the panel's edges, reduced
// to about one column a pixel; each column is drawn from its first point through its lowest
// and highest to its last.
void WaveformCanvas::drawSegment(QPainter& painter, const QRect& panel, size_t trace,
                                 size_t segment) const {
    const WaveformSamples& samples = *m_traces[trace].samples;
    WaveformSamples::Span whole = samples.segmentSpan(segment);
    WaveformSamples::Span span = samples.spanBetween(segment, m_time.low, m_time.high);
    // The extra points are taken only within the segment, so the line never runs into the
    // neighbouring segment's points.
    span.first = span.first > whole.first ? span.first - 1 : span.first;
    span.last = span.last < whole.last ? span.last + 1 : span.last;
    if (span.empty()) {
        return;
    }
    double xFirst =
        panel.left() + (samples.time(span.first) - m_time.low) / m_time.span() * panel.width();
    // The average pixel distance between points. For example, 101 points covering the whole view
    // on a 500-pixel panel give 5 pixels per point.
    double pixelsPerPoint =
        span.size() > 1 ? (samples.time(span.last - 1) - samples.time(span.first)) / m_time.span() *
                              panel.width() / static_cast<double>(span.size() - 1)
                        : 0;
    // In that example the width is 505 pixels, which gives 505 columns. Zoomed out to a million
    // points on 500 pixels, it gives about 500 columns of 2000 points each.
    double width = pixelsPerPoint * static_cast<double>(span.size());
    // At least one column for a single point, and never more than kMostColumns when zoomed far in.
    auto columns = static_cast<size_t>(std::clamp(std::ceil(width), 1.0, double{kMostColumns}));
    TraceEnvelope envelope(samples, span, columns);
    double columnWidth = width / static_cast<double>(columns);
    QPainterPath path;
    for (size_t c = 0; c < columns; ++c) {
        const TraceEnvelope::Column& column = envelope.columns()[c];
        if (column.count == 0) {
            // Empty columns are skipped, but the path then draws a straight line from the last
            // column with points to the next one, so the line has no breaks.
            continue;
        }
        double x = xFirst + static_cast<double>(c) * columnWidth;
        QPointF start(x, yIn(column.first, panel, trace));
        if (path.elementCount() == 0) {
            path.moveTo(start);
        } else {
            path.lineTo(start);
        }
        // A column with several points becomes a vertical stroke through its minimum and maximum,
        // so peaks narrower than a pixel still show. The stroke ends at the column's last value,
        // so the line runs on to the next column from there.
        if (column.count > 1) {
            path.lineTo(x, yIn(column.min, panel, trace));
            path.lineTo(x, yIn(column.max, panel, trace));
            path.lineTo(x, yIn(column.last, panel, trace));
        }
    }
    painter.setPen(QPen(drawingColour(trace, segment), 1));
    painter.drawPath(path);
}

void WaveformCanvas::drawCursors(QPainter& painter, const QRect& panel, bool labelled) const {
    // Names indexed by kind and then by cursor, matching m_cursors.
    static const std::array<std::array<const char*, 2>, 2> kNames = {{{"t1", "t2"}, {"V1", "V2"}}};
    for (int index = 0; index < 2; ++index) {
        QColor colour = QColor::fromRgb(kCursorColours[static_cast<size_t>(index)]);
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        if (m_cursorsShown[kTime]) {
            int x = xOf(m_cursors[kTime][index]);
            painter.drawLine(x, panel.top(), x, panel.bottom());
            if (labelled) {
                // Time cursors cross every panel, but their names are written only in the first
                // panel, so they are not repeated in each one.
                painter.drawText(QPoint(x + 3, panel.top() + 12), kNames[kTime][index]);
            }
        }
        if (m_cursorsShown[kLevel]) {
            // Level cursors are levels of the first trace, so each panel draws them using that
            // trace's range.
            auto y = static_cast<int>(std::lround(yIn(m_cursors[kLevel][index], panel)));
            painter.drawLine(panel.left(), y, panel.right(), y);
            painter.drawText(
                QRect(panel.right() - 40, y - kValueTextHeight - 1, 37, kValueTextHeight),
                Qt::AlignRight | Qt::AlignBottom, kNames[kLevel][index]);
        }
    }
}

void WaveformCanvas::drawAxisTitles(QPainter& painter) const {
    QRect area = plotArea();
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(area.left(), height() - 20, area.width(), 18), Qt::AlignCenter,
                     axisTitle("Time", m_time, m_timeUnit));
    for (size_t trace = 0; trace < traceCount(); ++trace) {
        const Trace& shown = m_traces[trace];
        // The first title is placed in the left margin. Title t sits 12 pixels inside the outer
        // side of trace t's column on the right.
        int x = trace == 0 ? 14 : area.right() + static_cast<int>(trace) * kRightAxisWidth - 12;
        painter.setPen(traceCount() > 1 ? traceColour(trace) : palette().color(QPalette::Text));
        painter.save();
        painter.translate(x, area.center().y());
        painter.rotate(-90);
        painter.drawText(
            QRect(-area.height() / 2, -10, area.height(), 18), Qt::AlignCenter,
            axisTitle(traceCount() > 1 ? shown.name : "Value", shown.value, shown.unit));
        painter.restore();
    }
}

// A short stroke of each trace's colour and its name, in a row above the panels.
void WaveformCanvas::drawLegend(QPainter& painter) const {
    int x = plotArea().left();
    int y = kTopMargin / 2;
    for (size_t trace = 0; trace < traceCount(); ++trace) {
        // Long names are shortened in the middle to at most 240 pixels, so that one name cannot
        // push the rest of the row off the canvas.
        QString name = painter.fontMetrics().elidedText(m_traces[trace].name, Qt::ElideMiddle, 240);
        int textWidth = painter.fontMetrics().horizontalAdvance(name);
        painter.setPen(QPen(traceColour(trace), 2));
        painter.drawLine(x, y + kLegendHeight / 2, x + 18, y + kLegendHeight / 2);
        painter.drawText(QRect(x + 24, y, textWidth + 2, kLegendHeight), Qt::AlignVCenter, name);
        // Each entry is an 18-pixel stroke, 6 pixels of space, the name, and 20 pixels before the
        // next entry; the row is not wrapped.
        x += 24 + textWidth + 20;
    }
}

}  // namespace corvix
