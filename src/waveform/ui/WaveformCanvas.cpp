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

constexpr int kLeftMargin = 78;
constexpr int kRightMargin = 34;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 44;
constexpr int kPanelGap = 6;
constexpr int kTickLength = 5;
// Room each tick label needs, so that neighbouring labels never meet.
constexpr int kTimeLabelWidth = 90;
constexpr int kValueLabelHeight = 36;
// Up to this many segments get a panel each; more share one panel.
constexpr size_t kMaxPanels = 8;
// Pixels within which a press takes hold of a cursor.
constexpr int kCursorGrip = 4;
// One notch of the wheel shrinks the range in view to this fraction.
constexpr double kZoomStep = 0.8;
constexpr int kNotch = 120;
// A column per pixel; a few more when a narrow canvas is zoomed far in cost nothing.
constexpr size_t kMostColumns = 16384;

// Segment colours, chosen to stay apart on a white background.
constexpr std::array<QRgb, 6> kSegmentColours = {0x0050B4, 0xC8321E, 0x1E9632,
                                                 0x8C3CB4, 0xD28C00, 0x00969B};
constexpr std::array<QRgb, 2> kCursorColours = {0xE0218A, 0x0A8C78};

}  // namespace

WaveformCanvas::WaveformCanvas(const WaveformSamples& samples, QString timeUnit, QString valueUnit,
                               QWidget* parent)
    : QWidget(parent),
      m_samples(samples),
      m_timeUnit(std::move(timeUnit)),
      m_valueUnit(std::move(valueUnit)) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumSize(320, 200);
    setMouseTracking(true);
    findFullRanges();
    fit();
}

QSize WaveformCanvas::sizeHint() const {
    return {760, 400};
}

void WaveformCanvas::findFullRanges() {
    if (m_samples.count() == 0) {
        return;
    }
    size_t last = std::min(m_samples.count(), m_samples.pointsPerSegment()) - 1;
    m_fullTime = {m_samples.timeIn(0, 0), m_samples.timeIn(0, last)};
    for (size_t segment = 0; segment < m_samples.segmentCount(); ++segment) {
        m_fullTime.low = std::min(m_fullTime.low, m_samples.timeIn(segment, 0));
        m_fullTime.high = std::max(m_fullTime.high, m_samples.timeIn(segment, last));
    }
    TraceEnvelope whole(m_samples, {0, m_samples.count()}, 1);
    m_fullValue = {whole.columns()[0].min, whole.columns()[0].max};
    // A flat trace or a single point still gets an axis with some room around it.
    double spread = m_fullValue.span();
    double pad = spread > 0 ? spread * 0.05 : std::max(std::fabs(m_fullValue.low) * 0.1, 1e-3);
    m_fullValue = {m_fullValue.low - pad, m_fullValue.high + pad};
    if (m_fullTime.high <= m_fullTime.low) {
        m_fullTime.high = m_fullTime.low + 1e-9;
    }
}

void WaveformCanvas::fit() {
    m_time = m_fullTime;
    m_value = m_fullValue;
    update();
    emit viewChanged();
}

// A range narrower than a few points, or than a millionth of the whole values, shows nothing
// more and would only lose the digits of its axis.
void WaveformCanvas::setRange(Range& range, Range wanted, double narrowest) {
    if (!(wanted.span() >= narrowest)) {
        double middle = (wanted.low + wanted.high) / 2;
        wanted = {middle - narrowest / 2, middle + narrowest / 2};
    }
    range = wanted;
    update();
    emit viewChanged();
}

void WaveformCanvas::setVisibleTime(Range range) {
    double interval = m_samples.pointsPerSegment() > 1
                          ? m_samples.timeIn(0, 1) - m_samples.timeIn(0, 0)
                          : m_fullTime.span();
    setRange(m_time, range, std::max(4 * interval, m_fullTime.span() * 1e-9));
}

void WaveformCanvas::zoomTime(double factor, double around) {
    setVisibleTime(
        {around - (around - m_time.low) * factor, around + (m_time.high - around) * factor});
}

void WaveformCanvas::zoomValue(double factor, double around) {
    setRange(m_value,
             {around - (around - m_value.low) * factor, around + (m_value.high - around) * factor},
             m_fullValue.span() * 1e-6);
}

void WaveformCanvas::showCursors(int kind, bool shown) {
    if (shown && !m_cursorsShown[kind]) {
        Range range = kind == kTime ? m_time : m_value;
        m_cursors[kind] = {range.low + range.span() / 3, range.low + range.span() * 2 / 3};
    }
    m_cursorsShown[kind] = shown;
    update();
    emit viewChanged();
}

void WaveformCanvas::moveCursor(int kind, int index, double position) {
    m_cursors[kind][index] = position;
    update();
    emit viewChanged();
}

std::vector<WaveformSamples::Span> WaveformCanvas::visibleSpans() const {
    std::vector<WaveformSamples::Span> spans;
    for (size_t segment = 0; segment < m_samples.segmentCount(); ++segment) {
        spans.push_back(m_samples.spanBetween(segment, m_time.low, m_time.high));
    }
    return spans;
}

size_t WaveformCanvas::panelCount() const {
    size_t segments = m_samples.segmentCount();
    return segments > 1 && segments <= kMaxPanels ? segments : 1;
}

QRect WaveformCanvas::plotArea() const {
    return rect().adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

QRect WaveformCanvas::panel(size_t index) const {
    QRect area = plotArea();
    auto panels = static_cast<int>(panelCount());
    int pitch = (area.height() + kPanelGap) / panels;
    int top = area.top() + static_cast<int>(index) * pitch;
    return {area.left(), top, area.width(), pitch - kPanelGap};
}

QRect WaveformCanvas::panelAt(QPoint point) const {
    for (size_t index = 0; index < panelCount(); ++index) {
        if (panel(index).adjusted(0, -kPanelGap, 0, kPanelGap).contains(point)) {
            return panel(index);
        }
    }
    return panel(0);
}

int WaveformCanvas::xOf(double time) const {
    QRect area = plotArea();
    double x = area.left() + (time - m_time.low) / m_time.span() * area.width();
    return static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
}

int WaveformCanvas::yOf(double level) const {
    return static_cast<int>(std::lround(std::clamp(yIn(level, panel(0)), -1e6, 1e6)));
}

double WaveformCanvas::yIn(double level, const QRect& panel) const {
    return panel.bottom() - (level - m_value.low) / m_value.span() * panel.height();
}

double WaveformCanvas::timeAt(int x) const {
    QRect area = plotArea();
    return m_time.low + (x - area.left()) * m_time.span() / area.width();
}

double WaveformCanvas::levelAt(int y, const QRect& panel) const {
    return m_value.low + (panel.bottom() - y) * m_value.span() / panel.height();
}

void WaveformCanvas::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    // Some desktops turn a wheel held with Shift into a sideways one.
    int notches = delta.y() != 0 ? delta.y() : delta.x();
    double factor = std::pow(kZoomStep, static_cast<double>(notches) / kNotch);
    QPoint at = event->position().toPoint();
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        zoomValue(factor, levelAt(at.y(), panelAt(at)));
    } else {
        zoomTime(factor, timeAt(at.x()));
    }
    event->accept();
}

WaveformCanvas::Drag WaveformCanvas::cursorAt(QPoint point) const {
    QRect here = panelAt(point);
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
    return {true, -1, 0, point};
}

void WaveformCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_drag = cursorAt(event->position().toPoint());
    setCursor(m_drag.kind == kTime    ? Qt::SplitHCursor
              : m_drag.kind == kLevel ? Qt::SplitVCursor
                                      : Qt::ClosedHandCursor);
}

void WaveformCanvas::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    if (!m_drag.active) {
        Drag hover = cursorAt(at);
        setCursor(hover.kind == kTime    ? Qt::SplitHCursor
                  : hover.kind == kLevel ? Qt::SplitVCursor
                                         : Qt::ArrowCursor);
        return;
    }
    QRect here = panelAt(m_drag.last);
    if (m_drag.kind == kTime) {
        moveCursor(kTime, m_drag.index, timeAt(at.x()));
    } else if (m_drag.kind == kLevel) {
        moveCursor(kLevel, m_drag.index, levelAt(at.y(), here));
    } else {
        double dt = timeAt(m_drag.last.x()) - timeAt(at.x());
        double dv = levelAt(m_drag.last.y(), here) - levelAt(at.y(), here);
        m_time = {m_time.low + dt, m_time.high + dt};
        m_value = {m_value.low + dv, m_value.high + dv};
        update();
        emit viewChanged();
    }
    m_drag.last = at;
}

void WaveformCanvas::mouseReleaseEvent(QMouseEvent* event) {
    m_drag = {};
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

void WaveformCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        fit();
    }
}

void WaveformCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRect area = plotArea();
    if (m_samples.count() == 0 || area.width() < 10 || area.height() < 10) {
        return;
    }
    for (size_t index = 0; index < panelCount(); ++index) {
        drawPanel(painter, index);
    }
    drawAxisTitles(painter);
}

void WaveformCanvas::drawPanel(QPainter& painter, size_t index) const {
    QRect strip = panel(index);
    bool bottom = index + 1 == panelCount();
    painter.fillRect(strip, QColor(0xFA, 0xFA, 0xFA));
    drawTimeAxis(painter, strip, bottom);
    drawValueAxis(painter, strip);
    painter.setClipRect(strip);
    size_t segments = m_samples.segmentCount();
    bool shared = panelCount() == 1;
    for (size_t segment = shared ? 0 : index; segment < (shared ? segments : index + 1);
         ++segment) {
        drawSegment(painter, strip, segment);
    }
    if (segments > 1) {
        QString label =
            shared ? QString("%1 segments").arg(segments) : QString("Segment %1").arg(index + 1);
        QRect box = painter.fontMetrics().boundingRect(label).adjusted(-4, -1, 4, 1);
        box.moveTopLeft(strip.topLeft() + QPoint(4, 4));
        painter.fillRect(box, QColor(0xFA, 0xFA, 0xFA, 0xD0));
        painter.setPen(
            QColor::fromRgb(kSegmentColours[(shared ? 0 : index) % kSegmentColours.size()]));
        painter.drawText(box, Qt::AlignCenter, label);
    }
    drawCursors(painter, strip, index == 0);
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(strip);
}

void WaveformCanvas::drawTimeAxis(QPainter& painter, const QRect& panel, bool labelled) const {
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
            painter.drawText(
                QRect(x - kTimeLabelWidth / 2, panel.bottom() + kTickLength, kTimeLabelWidth, 16),
                Qt::AlignCenter, QString::number(tick * prefix.scale, 'g', 6));
        }
    }
}

void WaveformCanvas::drawValueAxis(QPainter& painter, const QRect& panel) const {
    double step =
        AxisScale::tickStep(m_value.span(), std::max(2, panel.height() / kValueLabelHeight));
    AxisScale::Prefix prefix =
        AxisScale::prefixFor(std::max(std::fabs(m_value.low), std::fabs(m_value.high)));
    QPen grid(QColor(0xDC, 0xDC, 0xDC), 1, Qt::DotLine);
    QPen text(palette().color(QPalette::Text));
    for (auto k = static_cast<long long>(std::ceil(m_value.low / step));
         static_cast<double>(k) * step <= m_value.high; ++k) {
        double tick = static_cast<double>(k) * step;
        auto y = static_cast<int>(std::lround(yIn(tick, panel)));
        painter.setPen(grid);
        painter.drawLine(panel.left(), y, panel.right(), y);
        painter.setPen(text);
        painter.drawLine(panel.left() - kTickLength, y, panel.left(), y);
        painter.drawText(QRect(0, y - 8, panel.left() - kTickLength - 3, 16),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(tick * prefix.scale, 'g', 6));
    }
}

// The points in view and one either side, so the line runs on to the panel's edges, reduced
// to about one column a pixel; each column is drawn from its first point through its lowest
// and highest to its last.
void WaveformCanvas::drawSegment(QPainter& painter, const QRect& panel, size_t segment) const {
    WaveformSamples::Span whole = m_samples.segmentSpan(segment);
    WaveformSamples::Span span = m_samples.spanBetween(segment, m_time.low, m_time.high);
    span.first = span.first > whole.first ? span.first - 1 : span.first;
    span.last = span.last < whole.last ? span.last + 1 : span.last;
    if (span.empty()) {
        return;
    }
    double xFirst =
        panel.left() + (m_samples.time(span.first) - m_time.low) / m_time.span() * panel.width();
    double pixelsPerPoint =
        span.size() > 1 ? (m_samples.time(span.last - 1) - m_samples.time(span.first)) /
                              m_time.span() * panel.width() / static_cast<double>(span.size() - 1)
                        : 0;
    double width = pixelsPerPoint * static_cast<double>(span.size());
    auto columns = static_cast<size_t>(std::clamp(std::ceil(width), 1.0, double{kMostColumns}));
    TraceEnvelope envelope(m_samples, span, columns);
    double columnWidth = width / static_cast<double>(columns);
    QPainterPath path;
    for (size_t c = 0; c < columns; ++c) {
        const TraceEnvelope::Column& column = envelope.columns()[c];
        if (column.count == 0) {
            continue;
        }
        double x = xFirst + static_cast<double>(c) * columnWidth;
        QPointF start(x, yIn(column.first, panel));
        if (path.elementCount() == 0) {
            path.moveTo(start);
        } else {
            path.lineTo(start);
        }
        if (column.count > 1) {
            path.lineTo(x, yIn(column.min, panel));
            path.lineTo(x, yIn(column.max, panel));
            path.lineTo(x, yIn(column.last, panel));
        }
    }
    painter.setPen(QPen(QColor::fromRgb(kSegmentColours[segment % kSegmentColours.size()]), 1));
    painter.drawPath(path);
}

void WaveformCanvas::drawCursors(QPainter& painter, const QRect& panel, bool labelled) const {
    static const std::array<std::array<const char*, 2>, 2> kNames = {{{"t1", "t2"}, {"V1", "V2"}}};
    for (int index = 0; index < 2; ++index) {
        QColor colour = QColor::fromRgb(kCursorColours[static_cast<size_t>(index)]);
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        if (m_cursorsShown[kTime]) {
            int x = xOf(m_cursors[kTime][index]);
            painter.drawLine(x, panel.top(), x, panel.bottom());
            if (labelled) {
                painter.drawText(QPoint(x + 3, panel.top() + 12), kNames[kTime][index]);
            }
        }
        if (m_cursorsShown[kLevel]) {
            auto y = static_cast<int>(std::lround(yIn(m_cursors[kLevel][index], panel)));
            painter.drawLine(panel.left(), y, panel.right(), y);
            painter.setClipping(false);
            painter.drawText(QPoint(panel.right() + 3, y + 4), kNames[kLevel][index]);
            painter.setClipRect(panel);
        }
    }
}

void WaveformCanvas::drawAxisTitles(QPainter& painter) const {
    QRect area = plotArea();
    auto title = [](const char* name, Range range, const QString& unit) {
        AxisScale::Prefix prefix =
            AxisScale::prefixFor(std::max(std::fabs(range.low), std::fabs(range.high)));
        return QString(name) + " (" + prefix.symbol + unit + ")";
    };
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(area.left(), height() - 20, area.width(), 18), Qt::AlignCenter,
                     title("Time", m_time, m_timeUnit));
    painter.save();
    painter.translate(14, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-area.height() / 2, -10, area.height(), 18), Qt::AlignCenter,
                     title("Value", m_value, m_valueUnit));
    painter.restore();
}

}  // namespace corvix
