// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Modes.h"
#include "engine/WaveformRecord.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

// The parts of a waveform image a "WF?" query can ask for.
enum class ImagePart { All, Descriptor, UserText, TriggerTimes, Data1, Data2 };

// How a transfer formats a record ("CFMT", "CORD").
struct ImageFormat {
    bool wordData = false;
    ByteOrder byteOrder = ByteOrder::High;
};

// The instrument's waveform image, written and read from its own fixed layout: a 346-byte
// descriptor, the optional user text, for a sequence one 16-byte TRIGTIME item per segment
// (trigger time, then the offset of the segment's first point), and the data array of byte or
// word counts.
class WaveformDescriptor {
public:
    static constexpr std::size_t kLength = 346;
    static constexpr std::size_t kTriggerItemLength = 16;

    // The requested part of the image of record.
    static std::string write(const WaveformRecord& record, const ImageFormat& format,
                             ImagePart part = ImagePart::All);

    // A whole image ("WF ALL,#9...") back as a record; why says what is wrong with a refused
    // image.
    static std::optional<WaveformRecord> read(std::string_view image, std::string* why = nullptr);

    // The value of one descriptor item of an image as "INSPECT?" prints it; null for an item
    // the descriptor does not have.
    static std::optional<std::string> inspect(std::string_view image, std::string_view item);
};

}  // namespace corvix::sim
