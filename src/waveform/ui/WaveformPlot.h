// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvix {

class Waveform;
class WaveformSamples;

// A trace drawn over its time and value axes, with the units its descriptor names. The
// segments of a sequence share the time axis, each in a colour of its own.
class WaveformPlot : public QWidget {
    Q_OBJECT

public:
    // bytes is a trace image as read or loaded from a file; the plot keeps its own copy.
    WaveformPlot(std::vector<uint8_t> bytes, const QString& title, QWidget* parent = nullptr);
    ~WaveformPlot() override;

    bool hasData() const;
    QSize sizeHint() const override;

    // Opens a window of its own plotting bytes; null, after a message, for no waveform.
    static WaveformPlot* showTrace(std::vector<uint8_t> bytes, const QString& title,
                                   QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Range {
        double low = 0;
        double high = 1;
    };
    struct Axis;

    void findRanges();
    void drawAxis(QPainter& painter, const QRect& area, const Axis& axis, bool horizontal) const;
    void drawAxisTitle(QPainter& painter, const QRect& area, const char* name, const Range& range,
                       const QString& unit, bool horizontal) const;
    void drawSegments(QPainter& painter, const QRect& area, size_t firstSegment,
                      size_t segmentCount) const;

    std::vector<uint8_t> m_bytes;
    std::unique_ptr<Waveform> m_waveform;
    std::unique_ptr<WaveformSamples> m_samples;
    QString m_title;
    QString m_timeUnit = "s";
    QString m_valueUnit = "V";
    Range m_time;
    Range m_value;
};

}  // namespace corvix
