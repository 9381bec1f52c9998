// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "waveform/Waveform.h"

namespace corvix {

// The first data array of an opened waveform as points in time and volts: what the ASCII
// export writes and what a plot draws. A sequence's SUBARRAY_COUNT segments share the array
// equally, and each segment's times start at its own offset from the TRIGTIME array.
class WaveformSamples {
public:
    // Points [first, last) of the array.
    struct Span {
        size_t first = 0;
        size_t last = 0;
        size_t size() const { return last > first ? last - first : 0; }
        bool empty() const { return last <= first; }
    };

    enum class State {
        Ready,
        NoDataArray,     // the image or the template has no "DATA_ARRAY_1"
        NoTriggerTimes,  // a sequence whose template has no "TRIGTIME" array
        BadElementType,  // COMM_TYPE names neither byte nor word
    };

    explicit WaveformSamples(const Waveform& waveform);

    State state() const { return m_state; }
    size_t count() const { return m_count; }
    size_t segmentCount() const { return m_segmentStarts.size(); }
    size_t pointsPerSegment() const { return m_pointsPerSegment; }
    FieldType elementType() const { return m_elementType; }
    // Significant digits that tell neighbouring times apart across the whole record.
    int timePrecision() const { return m_timePrecision; }

    // The raw ADC count of point i (signed byte or word), for a Ready array.
    int element(size_t i) const {
        return m_elementType == FieldType::Byte ? static_cast<int8_t>(m_data[i])
                                                : loadValue<int16_t>(m_data + 2 * i);
    }
    // Volts of an ADC count: count × VERTICAL_GAIN − VERTICAL_OFFSET.
    double scaled(int element) const { return element * m_gain - m_offset; }
    double value(size_t i) const { return scaled(element(i)); }
    // Seconds of point i from its segment's trigger.
    double time(size_t i) const { return timeIn(i / m_pointsPerSegment, i % m_pointsPerSegment); }
    // Seconds of the point-th point of a segment.
    double timeIn(size_t segment, size_t point) const {
        return static_cast<double>(point) * m_interval + m_segmentStarts[segment];
    }
    // The whole of a segment's points.
    Span segmentSpan(size_t segment) const;
    // The points of a segment whose times lie from `from` to `to`, both included.
    Span spanBetween(size_t segment, double from, double to) const;

private:
    void readSegments(const Waveform& waveform);
    void computeTimePrecision(double horizontalOffset);

    State m_state = State::NoDataArray;
    const uint8_t* m_data = nullptr;
    FieldType m_elementType = FieldType::Invalid;
    size_t m_count = 0;
    size_t m_pointsPerSegment = 1;
    std::vector<double> m_segmentStarts;
    double m_gain = 0;
    double m_offset = 0;
    double m_interval = 0;
    int m_timePrecision = 6;
};

}  // namespace corvix
