// SPDX-License-Identifier: MIT
#include "engine/WaveformDescriptor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <span>

namespace corvix::sim {

namespace {

// Byte offsets of the descriptor's fields.
namespace at {
// Positions within the WaveformDescriptor::kLength-byte descriptor. The gaps give each field its
// width: 16 bytes for the names, 8 for the doubles at 160 and 168, 48 for each unit, and 16 for
// the time stamp at 272.
constexpr std::size_t kDescriptorName = 0;
constexpr std::size_t kTemplateName = 16;
constexpr std::size_t kCommType = 32;
constexpr std::size_t kCommOrder = 34;
constexpr std::size_t kDescriptorLength = 36;
constexpr std::size_t kUserTextLength = 40;
constexpr std::size_t kTrigTimeLength = 44;
constexpr std::size_t kRisTimeLength = 48;
constexpr std::size_t kArray1Length = 52;
constexpr std::size_t kArray2Length = 56;
constexpr std::size_t kInstrumentName = 60;
constexpr std::size_t kInstrumentNumber = 76;
constexpr std::size_t kTraceLabel = 80;
constexpr std::size_t kPointCount = 96;
constexpr std::size_t kPointsPerScreen = 100;
constexpr std::size_t kFirstValidPoint = 104;
constexpr std::size_t kLastValidPoint = 108;
constexpr std::size_t kFirstPoint = 112;
constexpr std::size_t kSparsing = 116;
constexpr std::size_t kSegmentIndex = 120;
constexpr std::size_t kSegmentCount = 124;
constexpr std::size_t kSweeps = 128;
constexpr std::size_t kNominalBits = 132;
constexpr std::size_t kAdcResolution = 134;
constexpr std::size_t kRecordType = 136;
constexpr std::size_t kProcessing = 138;
constexpr std::size_t kGain = 140;
constexpr std::size_t kOffset = 144;
constexpr std::size_t kMaxValue = 148;
constexpr std::size_t kMinValue = 152;
constexpr std::size_t kInterval = 156;
constexpr std::size_t kHorizontalOffset = 160;
constexpr std::size_t kDuration = 168;
constexpr std::size_t kVerticalUnit = 176;
constexpr std::size_t kHorizontalUnit = 224;
constexpr std::size_t kTriggerTime = 272;
constexpr std::size_t kProbe = 288;
constexpr std::size_t kVoltsPerDiv = 292;
constexpr std::size_t kTimePerDiv = 296;
constexpr std::size_t kCoupling = 300;
constexpr std::size_t kBandwidthLimit = 302;
constexpr std::size_t kWaveSource = 304;
constexpr std::size_t kNote = 306;
}  // namespace at

// Matches the 16-byte spacing of the name fields at 0, 16, 60 and 80.
constexpr std::size_t kNameWidth = 16;
// Matches the spacing of the unit fields at 176 and 224, the second ending where the time stamp
// begins at 272.
constexpr std::size_t kUnitWidth = 48;
// The note takes everything from its offset to the end of the descriptor.
constexpr std::size_t kNoteWidth = WaveformDescriptor::kLength - at::kNote;
// Written as NOMINAL_BITS whether the data goes out as bytes or words. ADC_RESOLUTION is the field
// that follows the width.
constexpr int kNominalBits = 8;
// Index 2 of kCouplings ("DC_1_MOhm"). putScales writes it into every descriptor.
constexpr std::uint16_t kCouplingDc1MOhm = 2;

// Decides how formatValue reads a field: Byte is one signed byte, Word an int16, Long an int32,
// Float and Double IEEE values in the image's byte order, and TimeStamp the 16-byte layout written
// by putTimeStamp.
enum class Kind { Text, Enum, Byte, Word, Long, Float, Double, TimeStamp };

// width is used only by Text fields. items is used only by Enum fields, whose stored uint16 is an
// index into it.
struct Field {
    std::string_view name;
    std::size_t offset;
    Kind kind;
    std::size_t width;  // text fields
    std::span<const std::string_view> items;
};

// Index 0 is byte and 1 is word, which is the value putLayout writes as COMM_TYPE.
constexpr std::string_view kCommTypes[] = {"byte", "word"};
// Index 0 is high byte first, which is the value putLayout writes for ByteOrder::High and what
// orderOf detects.
constexpr std::string_view kCommOrders[] = {"HIFIRST", "LOFIRST"};
constexpr std::string_view kRecordTypes[] = {"single_sweep", "sequence", "average", "envelope",
                                             "processed"};
constexpr std::string_view kProcessings[] = {"none", "sparsed", "interpolated", "averaged", "math"};
constexpr std::string_view kCouplings[] = {"DC_50_Ohm", "ground", "DC_1_MOhm", "AC_1_MOhm"};
constexpr std::string_view kOnOff[] = {"off", "on"};
// The value written from record.source is looked up here by index when inspected.
constexpr std::string_view kSources[] = {"channel_1", "channel_2", "channel_3", "channel_4",
                                         "memory",    "function",  "zoom",      "other"};
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// What "INSPECT?" can name.
constexpr Field kFields[] = {
    {"DESCRIPTOR_NAME", at::kDescriptorName, Kind::Text, kNameWidth, {}},
    {"TEMPLATE_NAME", at::kTemplateName, Kind::Text, kNameWidth, {}},
    {"COMM_TYPE", at::kCommType, Kind::Enum, 0, kCommTypes},
    {"COMM_ORDER", at::kCommOrder, Kind::Enum, 0, kCommOrders},
    {"WAVE_DESCRIPTOR", at::kDescriptorLength, Kind::Long, 0, {}},
    {"USER_TEXT", at::kUserTextLength, Kind::Long, 0, {}},
    {"TRIGTIME_ARRAY", at::kTrigTimeLength, Kind::Long, 0, {}},
    {"RIS_TIME_ARRAY", at::kRisTimeLength, Kind::Long, 0, {}},
    {"WAVE_ARRAY_1", at::kArray1Length, Kind::Long, 0, {}},
    {"WAVE_ARRAY_2", at::kArray2Length, Kind::Long, 0, {}},
    {"INSTRUMENT_NAME", at::kInstrumentName, Kind::Text, kNameWidth, {}},
    {"INSTRUMENT_NUMBER", at::kInstrumentNumber, Kind::Long, 0, {}},
    {"TRACE_LABEL", at::kTraceLabel, Kind::Text, kNameWidth, {}},
    {"WAVE_ARRAY_COUNT", at::kPointCount, Kind::Long, 0, {}},
    {"POINTS_PER_SCREEN", at::kPointsPerScreen, Kind::Long, 0, {}},
    {"FIRST_VALID_POINT", at::kFirstValidPoint, Kind::Long, 0, {}},
    {"LAST_VALID_POINT", at::kLastValidPoint, Kind::Long, 0, {}},
    {"FIRST_POINT", at::kFirstPoint, Kind::Long, 0, {}},
    {"SPARSING_FACTOR", at::kSparsing, Kind::Long, 0, {}},
    {"SEGMENT_INDEX", at::kSegmentIndex, Kind::Long, 0, {}},
    {"SUBARRAY_COUNT", at::kSegmentCount, Kind::Long, 0, {}},
    {"SWEEPS_PER_ACQ", at::kSweeps, Kind::Long, 0, {}},
    {"NOMINAL_BITS", at::kNominalBits, Kind::Word, 0, {}},
    {"ADC_RESOLUTION", at::kAdcResolution, Kind::Byte, 0, {}},
    {"RECORD_TYPE", at::kRecordType, Kind::Enum, 0, kRecordTypes},
    {"PROCESSING", at::kProcessing, Kind::Enum, 0, kProcessings},
    {"VERTICAL_GAIN", at::kGain, Kind::Float, 0, {}},
    {"VERTICAL_OFFSET", at::kOffset, Kind::Float, 0, {}},
    {"MAX_VALUE", at::kMaxValue, Kind::Float, 0, {}},
    {"MIN_VALUE", at::kMinValue, Kind::Float, 0, {}},
    {"HORIZ_INTERVAL", at::kInterval, Kind::Float, 0, {}},
    {"HORIZ_OFFSET", at::kHorizontalOffset, Kind::Double, 0, {}},
    {"ACQ_DURATION", at::kDuration, Kind::Double, 0, {}},
    {"VERTICAL_UNIT", at::kVerticalUnit, Kind::Text, kUnitWidth, {}},
    {"HORIZ_UNIT", at::kHorizontalUnit, Kind::Text, kUnitWidth, {}},
    {"TRIGGER_TIME", at::kTriggerTime, Kind::TimeStamp, 0, {}},
    {"PROBE_ATTENUATION", at::kProbe, Kind::Float, 0, {}},
    {"VOLTS_PER_DIV", at::kVoltsPerDiv, Kind::Float, 0, {}},
    {"TIME_PER_DIV", at::kTimePerDiv, Kind::Float, 0, {}},
    {"COUPLING", at::kCoupling, Kind::Enum, 0, kCouplings},
    {"BANDWIDTH_LIMIT", at::kBandwidthLimit, Kind::Enum, 0, kOnOff},
    {"WAVE_SOURCE", at::kWaveSource, Kind::Enum, 0, kSources},
    {"TRACE_NOTE", at::kNote, Kind::Text, kNoteWidth, {}},
};

// Numbers of any width in either byte order, independent of the host's own.
class ByteOrderCodec {
public:
    // Every read and write of a multi-byte field goes through a codec built with the image's
    // order, so the host's byte order never affects the image.
    explicit ByteOrderCodec(ByteOrder order) : order_(order) {}

    // Writes value's bytes, most significant first for High and least significant first for Low.
    // The uint16 0x1234 becomes 0x12 0x34 in High order and 0x34 0x12 in Low order. The caller
    // must ensure at + sizeof(T) does not exceed the string's size.
    template <typename T>
    void put(std::string& bytes, std::size_t at, T value) const {
        auto bits = std::bit_cast<Unsigned<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            const std::size_t shift = 8 * (order_ == ByteOrder::High ? sizeof(T) - 1 - i : i);
            bytes[at + i] = static_cast<char>((bits >> shift) & 0xFF);
        }
    }

    // The inverse of put. Each byte is widened through unsigned char so that a byte such as 0xFF
    // cannot sign-extend into the higher bits.
    template <typename T>
    T get(std::string_view bytes, std::size_t at) const {
        Unsigned<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            const std::size_t shift = 8 * (order_ == ByteOrder::High ? sizeof(T) - 1 - i : i);
            bits |= static_cast<Unsigned<T>>(static_cast<unsigned char>(bytes[at + i])) << shift;
        }
        return std::bit_cast<T>(bits);
    }

private:
    // An unsigned integer of the same size as T, so that bit_cast keeps the bit pattern of floats
    // and signed values. Any size other than 1, 2 or 4 maps to 64 bits, which covers double.
    template <typename T>
    using Unsigned = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

    ByteOrder order_;
};

// Text cut to leave room for its terminator, NUL-padded to width.
void putText(std::string& bytes, std::size_t at, std::string_view text, std::size_t width) {
    // Keeps at most width - 1 characters. The last byte of the field therefore stays the NUL
    // already in the zero-filled buffer: "WAVEDESC" takes 8 of 16 bytes.
    text = text.substr(0, width - 1);
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Stops at the first NUL inside the field, or takes the whole width when there is none.
std::string getText(std::string_view bytes, std::size_t at, std::size_t width) {
    const std::string_view field = bytes.substr(at, width);
    return std::string(field.substr(0, field.find('\0')));
}

// Byte sizes of the sections that follow the descriptor, computed once so the length fields agree
// with what write appends.
struct Lengths {
    std::size_t userText = 0;
    std::size_t triggerTimes = 0;
    std::size_t data = 0;
};

Lengths lengthsOf(const WaveformRecord& record, const ImageFormat& format) {
    Lengths lengths;
    // The user text carries its terminator, so "hi" gives 3, and empty text gives no section at
    // all.
    lengths.userText = record.userText.empty() ? 0 : record.userText.size() + 1;
    const std::size_t segments = record.segmentCount();
    // A record of one segment has no trigger-time array. Four segments take 4 × kTriggerItemLength
    // bytes.
    lengths.triggerTimes = segments > 1 ? segments * WaveformDescriptor::kTriggerItemLength : 0;
    // 1000 counts give 2000 bytes as words and 1000 as bytes.
    lengths.data = record.counts.size() * (format.wordData ? 2 : 1);
    return lengths;
}

// The time-stamp layout: seconds as a double at +0, then minute, hour and day at +8 to +10, the
// month counted from 1 at +11, and the four-digit year as a uint16 at +12. tm_mon and tm_year are
// converted from their tm bases.
void putTimeStamp(std::string& bytes, const ByteOrderCodec& codec, const WaveformRecord& record) {
    codec.put(bytes, at::kTriggerTime, record.triggerSeconds);
    bytes[at::kTriggerTime + 8] = static_cast<char>(record.triggerTime.tm_min);
    bytes[at::kTriggerTime + 9] = static_cast<char>(record.triggerTime.tm_hour);
    bytes[at::kTriggerTime + 10] = static_cast<char>(record.triggerTime.tm_mday);
    bytes[at::kTriggerTime + 11] = static_cast<char>(record.triggerTime.tm_mon + 1);
    codec.put(bytes, at::kTriggerTime + 12,
              static_cast<std::uint16_t>(record.triggerTime.tm_year + 1900));
}

// The fields not written here stay zero from descriptor's buffer, including RIS_TIME_ARRAY and
// WAVE_ARRAY_2. That matches write, which appends no RIS section and an empty Data2.
void putLayout(std::string& bytes, const ByteOrderCodec& codec, const WaveformRecord& record,
               const ImageFormat& format, const Lengths& lengths) {
    putText(bytes, at::kDescriptorName, "WAVEDESC", kNameWidth);
    putText(bytes, at::kTemplateName, "VIREON_57_1", kNameWidth);
    codec.put(bytes, at::kCommType, static_cast<std::uint16_t>(format.wordData ? 1 : 0));
    codec.put(bytes, at::kCommOrder,
              static_cast<std::uint16_t>(format.byteOrder == ByteOrder::High ? 0 : 1));
    codec.put(bytes, at::kDescriptorLength, static_cast<std::int32_t>(WaveformDescriptor::kLength));
    codec.put(bytes, at::kUserTextLength, static_cast<std::int32_t>(lengths.userText));
    codec.put(bytes, at::kTrigTimeLength, static_cast<std::int32_t>(lengths.triggerTimes));
    codec.put(bytes, at::kArray1Length, static_cast<std::int32_t>(lengths.data));
    putText(bytes, at::kInstrumentName, record.instrumentName, kNameWidth);
    codec.put(bytes, at::kInstrumentNumber, record.instrumentNumber);
    putText(bytes, at::kTraceLabel, record.traceLabel, kNameWidth);
}

// FIRST_VALID_POINT stays zero. LAST_VALID_POINT is clamped so an empty record gives 0, not -1.
void putCounts(std::string& bytes, const ByteOrderCodec& codec, const WaveformRecord& record,
               const ImageFormat& format) {
    const auto points = static_cast<std::int32_t>(record.counts.size());
    const auto segments = static_cast<std::int32_t>(record.segmentCount());
    codec.put(bytes, at::kPointCount, points);
    // Points per segment: 4000 points in 4 segments give 1000.
    codec.put(bytes, at::kPointsPerScreen, points / segments);
    codec.put(bytes, at::kLastValidPoint, std::max(points - 1, 0));
    codec.put(bytes, at::kFirstPoint, record.firstPoint);
    codec.put(bytes, at::kSparsing, record.sparsing);
    codec.put(bytes, at::kSegmentIndex, record.segmentIndex);
    codec.put(bytes, at::kSegmentCount, segments);
    codec.put(bytes, at::kSweeps, record.sweeps);
    codec.put(bytes, at::kNominalBits, static_cast<std::int16_t>(kNominalBits));
    // Tells the reader which width the data array uses: 16 for words, 8 for bytes.
    bytes[at::kAdcResolution] = static_cast<char>(format.wordData ? 16 : 8);
    codec.put(bytes, at::kRecordType, static_cast<std::uint16_t>(record.recordType));
    codec.put(bytes, at::kProcessing, static_cast<std::uint16_t>(record.processing));
}

// MAX_VALUE and MIN_VALUE are the limits of the transferred sample type, int16 or int8.
void putScales(std::string& bytes, const ByteOrderCodec& codec, const WaveformRecord& record,
               const ImageFormat& format) {
    // A byte carries the high byte of a count, so it is worth 256 of them.
    codec.put(bytes, at::kGain, format.wordData ? record.wordGain : record.wordGain * 256.0f);
    codec.put(bytes, at::kOffset, record.verticalOffset);
    codec.put(bytes, at::kMaxValue, format.wordData ? 32767.0f : 127.0f);
    codec.put(bytes, at::kMinValue, format.wordData ? -32768.0f : -128.0f);
    codec.put(bytes, at::kInterval, record.interval);
    codec.put(bytes, at::kHorizontalOffset, record.horizontalOffset);
    // The division is done in integers before the conversion, so duration is the points per
    // segment times the interval: 1000 × 1e-9 s gives 1e-6 s.
    const double perSegment = static_cast<double>(record.counts.size() / record.segmentCount());
    codec.put(bytes, at::kDuration, perSegment * static_cast<double>(record.interval));
    putText(bytes, at::kVerticalUnit, "V", kUnitWidth);
    putText(bytes, at::kHorizontalUnit, "S", kUnitWidth);
    putTimeStamp(bytes, codec, record);
    codec.put(bytes, at::kProbe, record.probeAttenuation);
    codec.put(bytes, at::kVoltsPerDiv, record.voltsPerDiv);
    codec.put(bytes, at::kTimePerDiv, record.timePerDiv);
    codec.put(bytes, at::kCoupling, kCouplingDc1MOhm);
    // The bandwidth limit is always reported off, which is index 0 of kOnOff.
    codec.put(bytes, at::kBandwidthLimit, std::uint16_t{0});
    codec.put(bytes, at::kWaveSource, static_cast<std::uint16_t>(record.source));
    putText(bytes, at::kNote, record.note, kNoteWidth);
}

// Starts from a zero-filled buffer of the descriptor length. The three writers fill disjoint
// fields, and everything they skip remains zero.
std::string descriptor(const WaveformRecord& record, const ImageFormat& format,
                       const Lengths& lengths) {
    std::string bytes(WaveformDescriptor::kLength, '\0');
    const ByteOrderCodec codec(format.byteOrder);
    putLayout(bytes, codec, record, format, lengths);
    putCounts(bytes, codec, record, format);
    putScales(bytes, codec, record, format);
    return bytes;
}

// One item per kTriggerItemLength bytes: the trigger time as a double, then the offset as a double
// 8 bytes later. Items beyond record.triggerTimes get a time of 0.0. A length of 0 gives an empty
// string.
std::string triggerTimes(const WaveformRecord& record, const ImageFormat& format,
                         std::size_t length) {
    std::string bytes(length, '\0');
    const ByteOrderCodec codec(format.byteOrder);
    for (std::size_t k = 0; k * WaveformDescriptor::kTriggerItemLength < length; ++k) {
        const std::size_t item = k * WaveformDescriptor::kTriggerItemLength;
        codec.put(bytes, item, k < record.triggerTimes.size() ? record.triggerTimes[k] : 0.0);
        codec.put(bytes, item + 8, record.triggerOffsets[k]);
    }
    return bytes;
}

// Words keep the full 16-bit count. Bytes keep only the high byte: the count 4660 (0x1234) is sent
// as 18 (0x12), and -300 is sent as -2, because the shift is arithmetic.
std::string dataArray(const WaveformRecord& record, const ImageFormat& format) {
    const std::size_t width = format.wordData ? 2 : 1;
    std::string bytes(record.counts.size() * width, '\0');
    const ByteOrderCodec codec(format.byteOrder);
    for (std::size_t i = 0; i < record.counts.size(); ++i) {
        if (format.wordData) {
            codec.put(bytes, 2 * i, record.counts[i]);
        } else {
            bytes[i] = static_cast<char>(record.counts[i] >> 8);
        }
    }
    return bytes;
}

// Reads the two bytes of COMM_ORDER directly, since the order is not known yet. A Low-order image
// stores 1 as 0x01 0x00 and is detected as Low. Any nonzero byte is taken as Low.
ByteOrder orderOf(std::string_view image) {
    // COMM_ORDER 0 (high byte first) reads 0 in either order.
    return image[at::kCommOrder] == 0 && image[at::kCommOrder + 1] == 0 ? ByteOrder::High
                                                                        : ByteOrder::Low;
}

// Always returns false, so callers can report and fail in one return statement. why may be null
// when no reason is wanted.
bool refuse(std::string* why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return false;
}

// The section sizes and counts read from a descriptor, before checkLayout has confirmed that they
// fit the image.
struct Layout {
    std::size_t descriptor = 0;
    std::size_t userText = 0;
    std::size_t triggerTimes = 0;
    std::size_t risTimes = 0;
    std::size_t data = 0;
    std::size_t points = 0;
    std::size_t segments = 0;
    bool wordData = false;
};

// Rejects an unknown COMM_TYPE, then reads the seven signed lengths and counts. Every negative one
// is rejected before the cast to size_t, where -1 would otherwise become a huge size.
bool readLayout(std::string_view image, const ByteOrderCodec& codec, Layout& layout,
                std::string* why) {
    const auto length = [&](std::size_t at) { return codec.get<std::int32_t>(image, at); };
    const std::uint16_t type = codec.get<std::uint16_t>(image, at::kCommType);
    if (type > 1) {
        return refuse(why, "COMM_TYPE is neither byte nor word");
    }
    layout.wordData = type == 1;
    const std::int32_t values[] = {length(at::kDescriptorLength), length(at::kUserTextLength),
                                   length(at::kTrigTimeLength),   length(at::kRisTimeLength),
                                   length(at::kArray1Length),     length(at::kPointCount),
                                   length(at::kSegmentCount)};
    if (std::any_of(std::begin(values), std::end(values), [](std::int32_t v) { return v < 0; })) {
        return refuse(why, "a length or count is negative");
    }
    layout.descriptor = static_cast<std::size_t>(values[0]);
    layout.userText = static_cast<std::size_t>(values[1]);
    layout.triggerTimes = static_cast<std::size_t>(values[2]);
    layout.risTimes = static_cast<std::size_t>(values[3]);
    layout.data = static_cast<std::size_t>(values[4]);
    layout.points = static_cast<std::size_t>(values[5]);
    layout.segments = static_cast<std::size_t>(values[6]);
    return true;
}

// The descriptor may be longer than kLength, and the image may have bytes after the last section.
// Only a shortfall is refused.
bool checkLayout(std::string_view image, const Layout& layout, std::string* why) {
    const std::size_t total =
        layout.descriptor + layout.userText + layout.triggerTimes + layout.risTimes + layout.data;
    if (layout.descriptor < WaveformDescriptor::kLength || total > image.size()) {
        return refuse(why, "the lengths of the descriptor do not fit the image");
    }
    // The data must hold exactly one sample per point at the declared width: 1000 word points need
    // 2000 bytes.
    if (layout.data != layout.points * (layout.wordData ? 2 : 1)) {
        return refuse(why, "WAVE_ARRAY_1 does not hold WAVE_ARRAY_COUNT points");
    }
    // 1000 points in 3 segments are refused, as is a count of zero segments, which would also make
    // the modulo undefined.
    if (layout.segments == 0 || layout.points % layout.segments != 0) {
        return refuse(why, "the points do not divide into SUBARRAY_COUNT segments");
    }
    // Mirrors lengthsOf: trigger items exist only when there are two or more segments.
    const std::size_t times = layout.segments > 1 ? layout.segments : 0;
    if (layout.triggerTimes != times * WaveformDescriptor::kTriggerItemLength) {
        return refuse(why, "TRIGTIME_ARRAY does not hold one item per segment");
    }
    return true;
}

// Fills the record's settings from the descriptor. The point counts come from readArrays instead.
// The enums are cast without a range check.
void readSettings(std::string_view image, const ByteOrderCodec& codec, bool wordData,
                  WaveformRecord& record) {
    record.instrumentName = getText(image, at::kInstrumentName, kNameWidth);
    record.instrumentNumber = codec.get<std::int32_t>(image, at::kInstrumentNumber);
    record.traceLabel = getText(image, at::kTraceLabel, kNameWidth);
    record.note = getText(image, at::kNote, kNoteWidth);
    record.firstPoint = codec.get<std::int32_t>(image, at::kFirstPoint);
    record.sparsing = codec.get<std::int32_t>(image, at::kSparsing);
    record.segmentIndex = codec.get<std::int32_t>(image, at::kSegmentIndex);
    record.sweeps = codec.get<std::int32_t>(image, at::kSweeps);
    record.recordType = static_cast<RecordType>(codec.get<std::uint16_t>(image, at::kRecordType));
    record.processing = static_cast<Processing>(codec.get<std::uint16_t>(image, at::kProcessing));
    const float gain = codec.get<float>(image, at::kGain);
    // The inverse of putScales: the gain of a byte image is per high byte, so dividing by 256
    // gives the gain per 16-bit count.
    record.wordGain = wordData ? gain : gain / 256.0f;
    record.verticalOffset = codec.get<float>(image, at::kOffset);
    record.interval = codec.get<float>(image, at::kInterval);
    record.horizontalOffset = codec.get<double>(image, at::kHorizontalOffset);
    record.triggerSeconds = codec.get<double>(image, at::kTriggerTime);
    record.triggerTime.tm_min = static_cast<unsigned char>(image[at::kTriggerTime + 8]);
    record.triggerTime.tm_hour = static_cast<unsigned char>(image[at::kTriggerTime + 9]);
    record.triggerTime.tm_mday = static_cast<unsigned char>(image[at::kTriggerTime + 10]);
    // Converts the stored month (1 to 12) and four-digit year back to tm's bases of 0 and 1900.
    record.triggerTime.tm_mon = static_cast<unsigned char>(image[at::kTriggerTime + 11]) - 1;
    record.triggerTime.tm_year = codec.get<std::uint16_t>(image, at::kTriggerTime + 12) - 1900;
    record.probeAttenuation = codec.get<float>(image, at::kProbe);
    record.voltsPerDiv = codec.get<float>(image, at::kVoltsPerDiv);
    record.timePerDiv = codec.get<float>(image, at::kTimePerDiv);
    record.source = static_cast<WaveSource>(codec.get<std::uint16_t>(image, at::kWaveSource));
}

// Walks the sections in the order write appends them: user text, trigger times, RIS times
// (skipped) and data. checkLayout has already ensured that every offset stays inside the image.
void readArrays(std::string_view image, const ByteOrderCodec& codec, const Layout& layout,
                WaveformRecord& record) {
    std::size_t at = layout.descriptor;
    if (layout.userText > 0) {
        record.userText = getText(image, at, layout.userText);
    }
    at += layout.userText;
    for (std::size_t k = 0; k < layout.triggerTimes / WaveformDescriptor::kTriggerItemLength; ++k) {
        const std::size_t item = at + k * WaveformDescriptor::kTriggerItemLength;
        record.triggerTimes.push_back(codec.get<double>(image, item));
        record.triggerOffsets.push_back(codec.get<double>(image, item + 8));
    }
    at += layout.triggerTimes + layout.risTimes;
    record.counts.resize(layout.points);
    for (std::size_t i = 0; i < layout.points; ++i) {
        record.counts[i] =
            layout.wordData
                ? codec.get<std::int16_t>(image, at + 2 * i)
                : static_cast<std::int16_t>(static_cast<signed char>(image[at + i]) * 256);
    }
}

// Turns one field into text by its kind. An enum value beyond its table is printed as a number:
// COUPLING 2 gives "DC_1_MOhm" and 9 gives "9".
std::string formatValue(std::string_view image, const ByteOrderCodec& codec, const Field& field) {
    char text[96];
    switch (field.kind) {
        case Kind::Text:
            return getText(image, field.offset, field.width);
        case Kind::Enum: {
            const std::uint16_t value = codec.get<std::uint16_t>(image, field.offset);
            return value < field.items.size() ? std::string(field.items[value])
                                              : std::to_string(value);
        }
        case Kind::Byte:
            return std::to_string(static_cast<signed char>(image[field.offset]));
        case Kind::Word:
            return std::to_string(codec.get<std::int16_t>(image, field.offset));
        case Kind::Long:
            return std::to_string(codec.get<std::int32_t>(image, field.offset));
        case Kind::Float:
            // Seven significant digits for floats and fifteen for doubles.
            std::snprintf(text, sizeof text, "%.7g", codec.get<float>(image, field.offset));
            return text;
        case Kind::Double:
            std::snprintf(text, sizeof text, "%.15g", codec.get<double>(image, field.offset));
            return text;
        case Kind::TimeStamp: {
            const auto month = static_cast<unsigned char>(image[field.offset + 11]);
            // Prints day-month-year, then hour:minute:seconds. The seconds are padded to seven
            // characters with four decimals, so 5.5 prints as "05.5000".
            std::snprintf(text, sizeof text, "%02u-%s-%u %02u:%02u:%07.4f",
                          static_cast<unsigned char>(image[field.offset + 10]),
                          month >= 1 && month <= 12 ? kMonths[month - 1].data() : "???",
                          codec.get<std::uint16_t>(image, field.offset + 12),
                          static_cast<unsigned char>(image[field.offset + 9]),
                          static_cast<unsigned char>(image[field.offset + 8]),
                          codec.get<double>(image, field.offset));
            return text;
        }
    }
    return {};
}

}  // namespace

// Lengths are computed once, so the descriptor's length fields match each part that is returned.
// "All" appends the sections in the order readArrays expects them.
std::string WaveformDescriptor::write(const WaveformRecord& record, const ImageFormat& format,
                                      ImagePart part) {
    const Lengths lengths = lengthsOf(record, format);
    switch (part) {
        case ImagePart::Descriptor:
            return descriptor(record, format, lengths);
        case ImagePart::UserText:
            // The user text carries its terminator. Empty text gives an empty part.
            return lengths.userText ? record.userText + '\0' : std::string();
        case ImagePart::TriggerTimes:
            return triggerTimes(record, format, lengths.triggerTimes);
        case ImagePart::Data1:
            return dataArray(record, format);
        // No second data array is produced, which agrees with the WAVE_ARRAY_2 length left at
        // zero.
        case ImagePart::Data2:
            return {};
        case ImagePart::All:
            break;
    }
    std::string image = descriptor(record, format, lengths);
    if (lengths.userText) {
        image += record.userText;
        image += '\0';
    }
    image += triggerTimes(record, format, lengths.triggerTimes);
    image += dataArray(record, format);
    return image;
}

// Accepts an image that starts with a descriptor, detects its byte order, and checks the lengths
// before any array is read. The first failure sets why and returns null.
std::optional<WaveformRecord> WaveformDescriptor::read(std::string_view image, std::string* why) {
    // putLayout writes "WAVEDESC" as the descriptor name, so the first byte is checked as a quick
    // test.
    if (image.size() < kLength || image[0] != 'W') {
        refuse(why, "the image does not begin with a descriptor");
        return std::nullopt;
    }
    const ByteOrderCodec codec(orderOf(image));
    Layout layout;
    if (!readLayout(image, codec, layout, why) || !checkLayout(image, layout, why)) {
        return std::nullopt;
    }
    WaveformRecord record;
    readSettings(image, codec, layout.wordData, record);
    readArrays(image, codec, layout, record);
    return record;
}

// Reads one field straight from the descriptor without checking the layout, so only the kLength
// size is required. The item must match a name in kFields exactly. Any other name returns null.
std::optional<std::string> WaveformDescriptor::inspect(std::string_view image,
                                                       std::string_view item) {
    if (image.size() < kLength) {
        return std::nullopt;
    }
    for (const Field& field : kFields) {
        if (field.name == item) {
            return formatValue(image, ByteOrderCodec(orderOf(image)), field);
        }
    }
    return std::nullopt;
}

}  // namespace corvix::sim
