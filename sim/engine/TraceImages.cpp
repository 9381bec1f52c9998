// SPDX-License-Identifier: MIT
#include "engine/TraceImages.h"

#include "engine/Instrument.h"
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace corvix::sim {

namespace {

// How an input acquires, by its position; instruments with more inputs repeat the table.
struct Acquisition {
    // Points per segment; interval is the time between samples in seconds.
    std::size_t points;  // per segment
    std::size_t segments;
    double interval;
};

// Channel position i takes entry i mod 4: channels 1 and 2 take 1000 points, 3 takes 500 at twice
// the interval, 4 takes four segments of 250.
constexpr Acquisition kAcquisitions[] = {
    {1000, 1, 1e-6},
    {1000, 1, 1e-6},
    {500, 1, 2e-6},
    {250, 4, 1e-6},
};

// Sequence segments are this far apart in time, and their first points this much of an
// interval later each.
constexpr double kSegmentSpacing = 1e-3;
constexpr double kSegmentShift = 0.25;
// Counts per grid division of a byte transfer, and divisions a signal's amplitude spans.
constexpr float kByteCountsPerDiv = 25.0f;
constexpr float kDivisionsPerAmplitude = 5.0f;
constexpr int kMaxMemories = Instrument::kMemoryCount;

struct PartName {
    std::string_view name;
    ImagePart part;
};

// Matched against the request's part after upper-casing in render.
constexpr PartName kParts[] = {
    {"ALL", ImagePart::All},       {"DESC", ImagePart::Descriptor},
    {"TEXT", ImagePart::UserText}, {"TIME", ImagePart::TriggerTimes},
    {"DAT1", ImagePart::Data1},    {"DAT2", ImagePart::Data2},
};

// The number after a trace's letters ("C3" gives 3), 0 when there is none.
int traceNumber(std::string_view trace, std::size_t letters) {
    // Skips letters characters, then accepts only 1 to 99: "C3" gives 3, while "C0", "C100" and
    // "CX" give 0, which acquire refuses.
    const auto number = Text::integer(trace.substr(letters));
    return number && *number > 0 && *number < 100 ? static_cast<int>(*number) : 0;
}

// Splits the preset identity at commas; field 1 is used as the instrument name and field 2 as the
// serial, and a missing field gives an empty string.
std::string identityField(const Instrument& instrument, std::size_t index) {
    const auto fields = Text::fields(instrument.preset().identity);
    return index < fields.size() ? fields[index] : std::string();
}

std::int32_t serialNumber(const Instrument& instrument) {
    const std::string serial = identityField(instrument, 2);
    // Start of the trailing digits: "XY1234" gives 2 and so 1234; an all-digit serial has npos,
    // which plus one wraps to 0 and keeps the whole string; a serial without trailing digits
    // leaves nothing, and the number is 0.
    const std::size_t digits = serial.find_last_not_of("0123456789") + 1;
    // At most nine digits are kept, so the value fits std::int32_t.
    const auto number = Text::integer(std::string_view(serial).substr(digits).substr(0, 9));
    return number ? static_cast<std::int32_t>(*number) : 0;
}

std::int16_t toCount(double volts, float wordGain) {
    // With a 1 V amplitude wordGain is 0.2 / 25 / 256 = 3.125e-5 V, so 0.5 V becomes 16000 counts;
    // results beyond the int16 range are clamped.
    const double count = std::round(volts / static_cast<double>(wordGain));
    return static_cast<std::int16_t>(std::clamp(count, -32768.0, 32767.0));
}

WaveformRecord channelRecord(const Instrument& instrument, int number) {
    // Callers pass number from 1 to channels.size(); the index selects both the generator and the
    // acquisition entry.
    const auto index = static_cast<std::size_t>(number - 1);
    const WaveformGenerator& generator = instrument.channels[index];
    const Acquisition& acquisition = kAcquisitions[index % std::size(kAcquisitions)];
    WaveformRecord record;
    record.instrumentName = identityField(instrument, 1);
    record.instrumentNumber = serialNumber(instrument);
    char label[16];
    std::snprintf(label, sizeof label, "C%d", number);
    record.traceLabel = label;
    // Source values 0 to 3 follow the channel index, with later channels capped at 3.
    record.source = static_cast<WaveSource>(std::min<std::size_t>(index, 3));
    // A non-positive amplitude falls back to 1 V, so voltsPerDiv and wordGain never become zero.
    const double amplitude = generator.amplitude() > 0 ? generator.amplitude() : 1.0;
    record.voltsPerDiv = static_cast<float>(amplitude) / kDivisionsPerAmplitude;
    record.wordGain = record.voltsPerDiv / kByteCountsPerDiv / 256.0f;
    record.interval = static_cast<float>(acquisition.interval);
    // Ten divisions span one segment: 1000 points at 1e-6 s give 1e-4 s per division.
    record.timePerDiv = static_cast<float>(acquisition.interval * acquisition.points / 10);
    // Places the trigger at the middle of the record: 1000 points at 1e-6 s give -5e-4 s.
    record.horizontalOffset = -0.5 * static_cast<double>(acquisition.points) * acquisition.interval;
    record.triggerTime = instrument.clock();
    record.triggerSeconds = record.triggerTime.tm_sec;
    for (std::size_t k = 0; k < acquisition.segments; ++k) {
        // Segment k starts k * 1e-3 / interval samples in, so channel 4 samples from 0, 1000, 2000
        // and 3000, 250 points each, appended back to back into counts.
        const auto first = static_cast<std::size_t>(k * kSegmentSpacing / acquisition.interval);
        for (double volts : generator.sample(first, acquisition.points, acquisition.interval)) {
            record.counts.push_back(toCount(volts, record.wordGain));
        }
    }
    // Single-segment records keep the default record type and empty trigger lists.
    if (acquisition.segments > 1) {
        record.recordType = RecordType::Sequence;
        for (std::size_t k = 0; k < acquisition.segments; ++k) {
            record.triggerTimes.push_back(static_cast<double>(k) * kSegmentSpacing);
            // For channel 4 the offsets are -1.25e-4 s plus k * 0.25e-6 s.
            record.triggerOffsets.push_back(record.horizontalOffset + static_cast<double>(k) *
                                                                          kSegmentShift *
                                                                          acquisition.interval);
        }
    }
    return record;
}

WaveformRecord inverted(WaveformRecord record, std::string label) {
    for (std::int16_t& count : record.counts) {
        // Negating -32768 gives 32768, which min caps at 32767 so the cast stays in range.
        count = static_cast<std::int16_t>(std::min(-static_cast<int>(count), 32767));
    }
    record.traceLabel = std::move(label);
    record.recordType = RecordType::Processed;
    record.processing = Processing::Math;
    record.source = WaveSource::Function;
    return record;
}

WaveformRecord zoomed(WaveformRecord record, std::string label) {
    const std::size_t segments = record.segmentCount();
    // Keeps the middle half of each segment: of 1000 points, points 250 to 749.
    const std::size_t points = record.counts.size() / segments;
    std::vector<std::int16_t> counts;
    for (std::size_t k = 0; k < segments; ++k) {
        const auto first = record.counts.begin() + static_cast<std::ptrdiff_t>(k * points);
        counts.insert(counts.end(), first + static_cast<std::ptrdiff_t>(points / 4),
                      first + static_cast<std::ptrdiff_t>(points / 4 + points / 2));
    }
    // The kept span starts a quarter in, so every offset moves by that many intervals, and half
    // the span needs half the time per division.
    const double shift = static_cast<double>(points / 4) * record.interval;
    record.horizontalOffset += shift;
    for (double& offset : record.triggerOffsets) {
        offset += shift;
    }
    record.counts = std::move(counts);
    record.timePerDiv /= 2;
    record.traceLabel = std::move(label);
    record.source = WaveSource::Zoom;
    return record;
}

std::optional<WaveformRecord> derived(const Instrument& instrument, int number, bool zoom,
                                      std::string label) {
    const int channels = static_cast<int>(instrument.channels.size());
    // Numbers beyond the channel count wrap around: F5 on four channels is built from C1.
    if (number <= 0 || channels == 0) {
        return std::nullopt;
    }
    WaveformRecord input = channelRecord(instrument, (number - 1) % channels + 1);
    return zoom ? zoomed(std::move(input), std::move(label))
                : inverted(std::move(input), std::move(label));
}

}  // namespace

WaveformSource TraceImages::source() {
    WaveformSource source;
    source.render = &TraceImages::render;
    source.inspect = &TraceImages::inspect;
    // A memory takes only an image the instrument could read back and show.
    source.accepts = [](std::string_view image) {
        return WaveformDescriptor::read(image).has_value();
    };
    return source;
}

std::optional<WaveformRecord> TraceImages::acquire(const Instrument& instrument,
                                                   std::string_view trace) {
    const std::string name = Text::upper(trace);
    // Handled before the switch, which has no case for 'T': TA to TD give inverted copies of
    // channels 1 to 4, wrapping on instruments with fewer channels.
    if (name.size() == 2 && name[0] == 'T' && name[1] >= 'A' && name[1] <= 'D') {
        return derived(instrument, name[1] - 'A' + 1, false, name);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    const int number = traceNumber(name, 1);
    switch (name[0]) {
        case 'C':
            if (number >= 1 && number <= static_cast<int>(instrument.channels.size())) {
                return channelRecord(instrument, number);
            }
            return std::nullopt;
        case 'M': {
            if (number < 1 || number > kMaxMemories) {
                return std::nullopt;
            }
            const auto& stored = instrument.memories[static_cast<std::size_t>(number - 1)];
            // A memory yields whatever WaveformDescriptor::read makes of its stored bytes, nullopt
            // when they do not parse.
            return WaveformDescriptor::read(
                std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()));
        }
        case 'F':
            return derived(instrument, number, false, name);
        case 'Z':
            return derived(instrument, number, true, name);
        default:
            return std::nullopt;
    }
}

std::optional<WaveformRecord> TraceImages::select(const WaveformRecord& record,
                                                  const WaveformRequest& request) {
    const std::size_t segments = record.segmentCount();
    // Segment 0 selects every segment and 1 to segments selects one; negative or larger numbers
    // are refused.
    if (request.segment < 0 || static_cast<std::size_t>(request.segment) > segments) {
        return std::nullopt;
    }
    const std::size_t perSegment = record.counts.size() / segments;
    const auto sparsing = static_cast<std::size_t>(std::max(request.sparsing, 1L));
    const auto first = static_cast<std::size_t>(std::max(request.firstPoint, 0L));
    const std::size_t chosen = request.segment == 0 ? segments : 1;
    // Points left after first, rounded up per step: 1000 per segment, first 10 and sparsing 3 give
    // (990 + 2) / 3 = 330; a first point at or past the segment end takes none.
    std::size_t take = first < perSegment ? (perSegment - first + sparsing - 1) / sparsing : 0;
    if (request.points > 0) {
        // A point limit is shared among the chosen segments with at least one each: 100 points
        // over 4 segments give 25 per segment.
        take = std::min(
            take, std::max<std::size_t>(1, static_cast<std::size_t>(request.points) / chosen));
    }
    WaveformRecord result = record;
    result.counts.clear();
    result.triggerTimes.clear();
    result.triggerOffsets.clear();
    const double shift = static_cast<double>(first) * record.interval;
    for (std::size_t k = 0; k < segments; ++k) {
        if (request.segment != 0 && k + 1 != static_cast<std::size_t>(request.segment)) {
            continue;
        }
        for (std::size_t i = 0; i < take; ++i) {
            result.counts.push_back(record.counts[k * perSegment + first + i * sparsing]);
        }
        // Segments without their own trigger offset fall back to the record's horizontal offset;
        // either way first * interval is added.
        const double offset =
            k < record.triggerOffsets.size() ? record.triggerOffsets[k] : record.horizontalOffset;
        result.horizontalOffset = offset + shift;
        if (chosen > 1) {
            result.triggerTimes.push_back(record.triggerTimes[k]);
            result.triggerOffsets.push_back(offset + shift);
        }
    }
    if (chosen > 1) {
        // With every segment chosen, the horizontal offset is the first segment's shifted offset,
        // not the last one the loop wrote.
        result.horizontalOffset = result.triggerOffsets.front();
    }
    // Sparsing stretches the sample spacing: 1e-6 s with sparsing 3 gives 3e-6 s.
    result.interval = record.interval * static_cast<float>(sparsing);
    result.firstPoint = static_cast<std::int32_t>(first);
    result.sparsing = static_cast<std::int32_t>(sparsing);
    result.segmentIndex = static_cast<std::int32_t>(request.segment);
    result.processing = sparsing > 1 ? Processing::Sparsed : record.processing;
    return result;
}

std::optional<std::string> TraceImages::render(const Instrument& instrument,
                                               const WaveformRequest& request) {
    const auto part = std::find_if(std::begin(kParts), std::end(kParts), [&](const PartName& p) {
        return p.name == Text::upper(request.part);
    });
    const std::optional<WaveformRecord> record = acquire(instrument, request.trace);
    // An unknown part and an unknown trace both give nullopt, so the caller cannot tell them
    // apart.
    if (part == std::end(kParts) || !record) {
        return std::nullopt;
    }
    const std::optional<WaveformRecord> selected = select(*record, request);
    if (!selected) {
        return std::nullopt;
    }
    return WaveformDescriptor::write(*selected, ImageFormat{request.wordData, request.byteOrder},
                                     part->part);
}

std::optional<std::string> TraceImages::inspect(const Instrument& instrument,
                                                const WaveformRequest& request,
                                                std::string_view item) {
    // Forces the "DESC" part so only the descriptor is rendered, then reads the upper-cased item
    // from it.
    WaveformRequest descriptor = request;
    descriptor.part = "DESC";
    const std::optional<std::string> image = render(instrument, descriptor);
    return image ? WaveformDescriptor::inspect(*image, Text::upper(item)) : std::nullopt;
}

}  // namespace corvix::sim
