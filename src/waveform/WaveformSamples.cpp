// SPDX-License-Identifier: MIT
#include "waveform/WaveformSamples.h"

#include <algorithm>
#include <cmath>

namespace corvix {

namespace {

constexpr std::string_view kData1 = "DATA_ARRAY_1";
constexpr std::string_view kTrigTime = "TRIGTIME";
// A segment's time offset is the double in bytes 8-15 of its TRIGTIME item.
constexpr size_t kSegmentOffsetAt = 8;
// With no spacing between points the time column needs no more digits than printf gives
// by default.
constexpr int kPrecisionWithoutInterval = 6;

}  // namespace

WaveformSamples::WaveformSamples(const Waveform& waveform) {
    const WaveformTemplate* waveformTemplate = waveform.waveformTemplate();
    const BlockLocationTable::Slot* slot = waveform.locations().findArray(kData1);
    const TemplateBlock* block =
        waveformTemplate ? findBlock(*waveformTemplate, kData1, BlockKind::Array) : nullptr;
    if (!waveform.valid() || !slot || !block) {
        return;
    }
    std::span<const TemplateField> fields = waveformTemplate->fieldsOf(*block);
    m_elementType = fields.empty()
                        ? FieldType::Invalid
                        : corvix::elementType(fields[0], *waveformTemplate, waveform.image());
    m_data = waveform.image().data() + slot->start;
    m_count = slot->items;
    m_gain = waveform.numberValue("VERTICAL_GAIN").value_or(0);
    m_offset = waveform.numberValue("VERTICAL_OFFSET").value_or(0);
    m_interval = waveform.numberValue("HORIZ_INTERVAL").value_or(0);
    computeTimePrecision(waveform.numberValue("HORIZ_OFFSET").value_or(0));
    m_state = m_elementType == FieldType::Byte || m_elementType == FieldType::Word
                  ? State::Ready
                  : State::BadElementType;
    readSegments(waveform);
}

// p = ceil(log10(M / dt)) + 1, M the larger of the first and the last point's time.
void WaveformSamples::computeTimePrecision(double horizontalOffset) {
    double last = horizontalOffset + static_cast<double>(m_count) * m_interval;
    double ratio = std::max(std::fabs(horizontalOffset), std::fabs(last)) / m_interval;
    m_timePrecision = ratio > 0 && std::isfinite(ratio)
                          ? static_cast<int>(std::ceil(std::log10(ratio))) + 1
                          : kPrecisionWithoutInterval;
}

// Opening checked that the segments divide the array and that each TRIGTIME item holds its
// offset.
void WaveformSamples::readSegments(const Waveform& waveform) {
    auto segments = static_cast<size_t>(waveform.integerValue("SUBARRAY_COUNT").value_or(1));
    segments = std::max<size_t>(segments, 1);
    m_pointsPerSegment = std::max<size_t>(m_count / segments, 1);
    m_segmentStarts.assign(segments, 0.0);
    if (segments == 1 || waveform.integerValue("TRIGTIME_ARRAY").value_or(0) <= 1) {
        return;
    }
    const BlockLocationTable::Slot* times = waveform.locations().findArray(kTrigTime);
    if (!times || !findBlock(*waveform.waveformTemplate(), kTrigTime, BlockKind::Array)) {
        m_state = State::NoTriggerTimes;
        return;
    }
    for (size_t k = 0; k < segments; ++k) {
        m_segmentStarts[k] = loadValue<double>(waveform.image().data() + times->start +
                                               k * times->itemSize() + kSegmentOffsetAt);
    }
}

WaveformSamples::Span WaveformSamples::segmentSpan(size_t segment) const {
    size_t first = std::min(segment * m_pointsPerSegment, m_count);
    return {first, std::min(first + m_pointsPerSegment, m_count)};
}

WaveformSamples::Span WaveformSamples::spanBetween(size_t segment, double from, double to) const {
    Span whole = segmentSpan(segment);
    double start = m_segmentStarts[segment];
    // Without spacing every point sits at the segment's start.
    if (!(m_interval > 0)) {
        return from <= start && start <= to ? whole : Span{whole.first, whole.first};
    }
    double limit = static_cast<double>(whole.size());
    auto at = [&](double point) {
        return whole.first + static_cast<size_t>(std::clamp(point, 0.0, limit));
    };
    return {at(std::ceil((from - start) / m_interval)),
            at(std::floor((to - start) / m_interval) + 1)};
}

}  // namespace corvix
