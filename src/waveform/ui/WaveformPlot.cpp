// SPDX-License-Identifier: MIT
#include "waveform/ui/WaveformPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformSamples.h"

namespace corvix {

namespace {

constexpr int kLeftMargin = 78;
constexpr int kRightMargin = 16;
constexpr int kTopMargin = 28;
constexpr int kBottomMargin = 44;
constexpr int kTickLength = 5;
constexpr int kWantedTicks = 8;
// Up to this many segments get a panel each; more share one panel.
constexpr size_t kMaxPanels = 8;

// Segment colours, chosen to stay apart on a white background.
constexpr std::array<QRgb, 6> kSegmentColours = {0x0050B4, 0xC8321E, 0x1E9632,
                                                 0x8C3CB4, 0xD28C00, 0x00969B};

struct Prefix {
    double scale;
    const char* symbol;
};

constexpr std::array<Prefix, 7> kPrefixes = {{
    {1e9, "n"},
    {1e6, "\u00b5"},
    {1e3, "m"},
    {1, ""},
    {1e-3, "k"},
    {1e-6, "M"},
    {1e-9, "G"},
}};

// The SI prefix that writes magnitude with one to three digits before the point.
Prefix prefixFor(double magnitude) {
    for (const Prefix& prefix : kPrefixes) {
        if (magnitude * prefix.scale < 1000) {
            return prefix;
        }
    }
    return kPrefixes.back();
}

// A tick step of 1, 2 or 5 times a power of ten giving about kWantedTicks ticks over span.
double tickStep(double span, int wanted) {
    double rough = span / wanted;
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10 * power;
}

QString unitText(const std::optional<std::string>& unit, const char* fallback) {
    QString text = unit ? QString::fromStdString(*unit).trimmed() : QString();
    // The instrument writes its units in capitals; seconds read better as "s" ("S" is siemens).
    if (text == "S") {
        return "s";
    }
    return text.isEmpty() ? QString(fallback) : text;
}

}  // namespace

struct WaveformPlot::Axis {
    Range range;
    QString unit;
    int ticks;
};

WaveformPlot::WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent)
    : QWidget(parent), m_bytes(std::move(bytes)), m_title(title) {
    m_waveform =
        std::make_unique<Waveform>(openWaveform(m_bytes, defaultTemplatePath(), false, true));
    if (m_waveform->valid()) {
        m_samples = std::make_unique<WaveformSamples>(*m_waveform);
        m_timeUnit = unitText(m_waveform->textValue("HORIZ_UNIT"), "s");
        m_valueUnit = unitText(m_waveform->textValue("VERTICAL_UNIT"), "V");
        findRanges();
    }
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumSize(320, 200);
}

WaveformPlot::~WaveformPlot() = default;

bool WaveformPlot::hasData() const {
    return m_samples && m_samples->state() == WaveformSamples::State::Ready &&
           m_samples->count() > 0;
}

QSize WaveformPlot::sizeHint() const {
    return {760, 440};
}

WaveformPlot* WaveformPlot::showTrace(std::vector<uint8_t> bytes, const QString& title,
                                      QWidget* owner) {
    auto* plot = new WaveformPlot(std::move(bytes), title, owner);
    if (!plot->hasData()) {
        delete plot;
        ui().showMessage(text(StringId::InvalidWaveformHeader), MessageIcon::Warning);
        return nullptr;
    }
    plot->setWindowFlag(Qt::Window);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->setWindowTitle(title);
    plot->show();
    // Opened by a command: it comes to the front, not behind the main window that the
    // progress window has just given the activation back to.
    plot->raise();
    plot->activateWindow();
    return plot;
}

void WaveformPlot::findRanges() {
    if (!hasData()) {
        return;
    }
    const WaveformSamples& samples = *m_samples;
    size_t last = std::min(samples.count(), samples.pointsPerSegment()) - 1;
    m_time = {samples.timeIn(0, 0), samples.timeIn(0, last)};
    m_value = {samples.value(0), samples.value(0)};
    for (size_t segment = 0; segment < samples.segmentCount(); ++segment) {
        m_time.low = std::min(m_time.low, samples.timeIn(segment, 0));
        m_time.high = std::max(m_time.high, samples.timeIn(segment, last));
    }
    for (size_t i = 0; i < samples.count(); ++i) {
        double value = samples.value(i);
        m_value.low = std::min(m_value.low, value);
        m_value.high = std::max(m_value.high, value);
    }
    // A flat trace or a single point still gets an axis with some room around it.
    double spread = m_value.high - m_value.low;
    double pad = spread > 0 ? spread * 0.05 : std::max(std::fabs(m_value.low) * 0.1, 1e-3);
    m_value = {m_value.low - pad, m_value.high + pad};
    if (m_time.high <= m_time.low) {
        m_time.high = m_time.low + 1e-9;
    }
}

void WaveformPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRect area = rect().adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
    painter.drawText(QRect(0, 4, width(), kTopMargin - 6), Qt::AlignCenter, m_title);
    if (!hasData() || area.width() < 10 || area.height() < 10) {
        return;
    }
    painter.fillRect(area, QColor(0xFA, 0xFA, 0xFA));
    drawAxis(painter, area, {m_value, m_valueUnit, kWantedTicks}, false);
    // The segments of a sequence each get a panel of their own side by side, as they usually
    // look alike and would hide one another on one time axis.
    size_t segments = m_samples->segmentCount();
    size_t panels = segments > 1 && segments <= kMaxPanels ? segments : 1;
    int ticks = std::max(3, kWantedTicks / static_cast<int>(panels));
    for (size_t panel = 0; panel < panels; ++panel) {
        int left =
            area.left() + static_cast<int>(panel * static_cast<size_t>(area.width()) / panels);
        int right = area.left() +
                    static_cast<int>((panel + 1) * static_cast<size_t>(area.width()) / panels);
        QRect strip(QPoint(left, area.top()), QPoint(right, area.bottom()));
        drawAxis(painter, strip, {m_time, m_timeUnit, ticks}, true);
        painter.setClipRect(strip);
        drawSegments(painter, strip, panels == 1 ? 0 : panel, panels == 1 ? segments : 1);
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawRect(strip);
    }
    drawAxisTitle(painter, area, "Time", m_time, m_timeUnit, true);
    drawAxisTitle(painter, area, "Value", m_value, m_valueUnit, false);
}

void WaveformPlot::drawAxisTitle(QPainter& painter, const QRect& area, const char* name,
                                 const Range& range, const QString& unit, bool horizontal) const {
    Prefix prefix = prefixFor(std::max(std::fabs(range.low), std::fabs(range.high)));
    QString title = QString(name) + " (" + prefix.symbol + unit + ")";
    painter.setPen(palette().color(QPalette::Text));
    if (horizontal) {
        painter.drawText(QRect(area.left(), height() - 20, area.width(), 18), Qt::AlignCenter,
                         title);
        return;
    }
    painter.save();
    painter.translate(14, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-area.height() / 2, -10, area.height(), 18), Qt::AlignCenter, title);
    painter.restore();
}

void WaveformPlot::drawAxis(QPainter& painter, const QRect& area, const Axis& axis,
                            bool horizontal) const {
    double span = axis.range.high - axis.range.low;
    double step = tickStep(span, axis.ticks);
    Prefix prefix = prefixFor(std::max(std::fabs(axis.range.low), std::fabs(axis.range.high)));
    QPen grid(QColor(0xDC, 0xDC, 0xDC), 1, Qt::DotLine);
    QPen text(palette().color(QPalette::Text));
    // Ticks are counted in whole steps so that zero is written as 0, not as a rounding residue.
    for (auto k = static_cast<long long>(std::ceil(axis.range.low / step));
         static_cast<double>(k) * step <= axis.range.high; ++k) {
        double tick = static_cast<double>(k) * step;
        double fraction = (tick - axis.range.low) / span;
        QString label = QString::number(tick * prefix.scale, 'g', 4);
        painter.setPen(grid);
        if (horizontal) {
            int x = area.left() + static_cast<int>(std::lround(fraction * area.width()));
            painter.drawLine(x, area.top(), x, area.bottom());
            painter.setPen(text);
            painter.drawLine(x, area.bottom(), x, area.bottom() + kTickLength);
            painter.drawText(QRect(x - 40, area.bottom() + kTickLength, 80, 16), Qt::AlignCenter,
                             label);
        } else {
            int y = area.bottom() - static_cast<int>(std::lround(fraction * area.height()));
            painter.drawLine(area.left(), y, area.right(), y);
            painter.setPen(text);
            painter.drawLine(area.left() - kTickLength, y, area.left(), y);
            painter.drawText(QRect(0, y - 8, area.left() - kTickLength - 3, 16),
                             Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
}

// Each segment is drawn as one line through its points; where more points than pixels fall
// in a column, the column's lowest and highest values are joined so no spike goes missing.
void WaveformPlot::drawSegments(QPainter& painter, const QRect& area, size_t firstSegment,
                                size_t segmentCount) const {
    const WaveformSamples& samples = *m_samples;
    double timeScale = area.width() / (m_time.high - m_time.low);
    double valueScale = area.height() / (m_value.high - m_value.low);
    size_t perSegment = std::min(samples.count(), samples.pointsPerSegment());
    for (size_t segment = firstSegment; segment < firstSegment + segmentCount; ++segment) {
        QPainterPath path;
        int column = INT32_MIN;
        double low = 0;
        double high = 0;
        auto flush = [&] {
            if (column == INT32_MIN) {
                return;
            }
            double top = area.bottom() - (high - m_value.low) * valueScale;
            double bottom = area.bottom() - (low - m_value.low) * valueScale;
            if (path.elementCount() == 0) {
                path.moveTo(column, bottom);
            } else {
                path.lineTo(column, bottom);
            }
            path.lineTo(column, top);
        };
        size_t first = segment * samples.pointsPerSegment();
        for (size_t point = 0; point < perSegment && first + point < samples.count(); ++point) {
            double time = samples.timeIn(segment, point);
            int x = area.left() + static_cast<int>((time - m_time.low) * timeScale);
            double value = samples.value(first + point);
            if (x != column) {
                flush();
                column = x;
                low = high = value;
            } else {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        flush();
        QColor colour = QColor::fromRgb(kSegmentColours[segment % kSegmentColours.size()]);
        painter.setPen(QPen(colour, 1));
        painter.drawPath(path);
        if (samples.segmentCount() > 1 && segment == firstSegment) {
            QString label = segmentCount == 1 ? QString("Segment %1").arg(segment + 1)
                                              : QString("%1 segments").arg(samples.segmentCount());
            painter.drawText(area.adjusted(6, 4, -6, -4), Qt::AlignTop | Qt::AlignLeft, label);
        }
    }
}

}  // namespace corvix
