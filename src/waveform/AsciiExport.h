// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "comm/LinkStatus.h"
#include "waveform/NumberText.h"
#include "waveform/TextFileWriter.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformSamples.h"

namespace corvix {

// Writes the first data array of waveform to path as text, one point a line with CR LF: the
// value alone, or with withTime the time ("%.*g" with the record's time precision), the
// delimiter character and the value. Values are the raw ADC counts ("%d") with raw, else volts
// ("%G"). The export progress callback hears (-1, count) first and (done, -1) every 1024
// points; a nonzero answer ends the export early and keeps what was written. False, with a
// message, when the file cannot be created or written, or when the data elements are neither
// bytes nor words (no file is created then).
bool writeAsciiData(const Waveform& waveform, const std::string& path, bool withTime,
                    char delimiter, bool raw);

// The descriptor's fields as text, names included, perLine to a line (the trace properties
// window uses 1); empty without a template.
std::string descriptorText(const Waveform& waveform, int perLine);

// Writes descriptorText to path. False, with a message, when the file cannot be created or
// written.
bool writeDescriptorText(const Waveform& waveform, const std::string& path, int perLine);

// Writes the points of spans, each within one segment, to path as writeAsciiData with withTime
// and a comma writes the whole array: "time,volts" and CR LF a line. The file takes its name
// only when whole. False, with a message, when it cannot be created or written.
bool writeAsciiSpans(const WaveformSamples& samples,
                     const std::vector<WaveformSamples::Span>& spans, const std::string& path);

// Sets, or with an empty callback clears, the callback of the next writeAsciiData. Opening a
// waveform clears it.
void setExportProgress(ProgressCallback callback);

// One writeAsciiData run.
class AsciiExport {
public:
    AsciiExport(const WaveformSamples& samples, bool withTime, char delimiter, bool raw)
        : m_samples(samples), m_withTime(withTime), m_delimiter(delimiter), m_raw(raw) {}

    void writeTo(TextFileWriter& file, const ProgressCallback& progress);
    // The points of span, which lies within one segment.
    void writeSpan(TextFileWriter& file, WaveformSamples::Span span);

private:
    // The "%G" text of every ADC count is computed once: a record has millions of points but
    // a byte or word element only 256 or 65536 values.
    class ValueTexts {
    public:
        explicit ValueTexts(const WaveformSamples& samples);
        size_t write(char* out, int element);

        static constexpr size_t kSlot = 16;
        static constexpr size_t kLineRoom =
            NumberText::kRoom + 1 + kSlot + NumberText::kIntegerRoom + 2;

    private:
        const WaveformSamples& m_samples;
        int m_lowest;
        std::vector<char> m_texts;
        std::vector<uint8_t> m_lengths;  // 0 until the count's text is computed
    };

    size_t writeLine(char* out, size_t i, double time, ValueTexts& values) const;

    const WaveformSamples& m_samples;
    bool m_withTime;
    char m_delimiter;
    bool m_raw;
};

}  // namespace corvix
