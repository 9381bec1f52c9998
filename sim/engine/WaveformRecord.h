// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace corvix::sim {

// What the descriptor's enumerations say about a record.
enum class RecordType : std::uint16_t { SingleSweep, Sequence, Average, Envelope, Processed };
enum class Processing : std::uint16_t { None, Sparsed, Interpolated, Averaged, Math };
enum class WaveSource : std::uint16_t {
    Channel1,
    Channel2,
    Channel3,
    Channel4,
    Memory,
    Function,
    Zoom,
    Other
};

// One acquired trace as the instrument keeps it, independent of how a transfer formats it:
// 16-bit ADC counts (a byte transfer sends their high bytes) and the set-up that gives them
// volts and seconds.
struct WaveformRecord {
    std::string instrumentName;
    std::int32_t instrumentNumber = 0;
    std::string traceLabel;
    std::string userText;              // sent as the USER_TEXT block when not empty
    std::string note;                  // the descriptor's own free text, at most 39 characters
    std::vector<std::int16_t> counts;  // all segments one after another
    // One entry per segment of a sequence; a single acquisition has one segment.
    std::vector<double> triggerTimes;
    std::vector<double> triggerOffsets;
    float wordGain = 1.0f;  // volts of one 16-bit count
    float verticalOffset = 0.0f;
    float interval = 1e-6f;  // seconds between points
    double horizontalOffset = 0.0;
    std::int32_t firstPoint = 0;
    std::int32_t sparsing = 1;
    std::int32_t segmentIndex = 0;
    std::int32_t sweeps = 1;
    RecordType recordType = RecordType::SingleSweep;
    Processing processing = Processing::None;
    WaveSource source = WaveSource::Channel1;
    float probeAttenuation = 1.0f;
    float voltsPerDiv = 1.0f;
    float timePerDiv = 1e-4f;
    std::tm triggerTime{};      // date, hours and minutes
    double triggerSeconds = 0;  // seconds with fraction

    std::size_t segmentCount() const { return triggerOffsets.empty() ? 1 : triggerOffsets.size(); }
};

}  // namespace corvix::sim
