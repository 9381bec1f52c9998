// SPDX-License-Identifier: MIT
#include "waveform/AsciiExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/BlockRenderer.h"

namespace corvix {

namespace {

// The progress callback is consulted at points 0, 1024, 2048 and so on, not at every line.
constexpr int kProgressEvery = 1024;
constexpr int kValuePrecision = 6;  // "%G"

// A function-local static holds the callback for the whole program: setExportProgress replaces it
// and writeAsciiData reads it.
ProgressCallback& exportProgress() {
    static ProgressCallback callback;
    return callback;
}

// The result of close decides success; a failed close shows a warning naming the path.
bool finish(TextFileWriter& file, const std::string& path) {
    if (file.close()) {
        return true;
    }
    ui().showMessage(formatText(text(StringId::ErrorWritingAsciiFile), path.c_str()),
                     MessageIcon::Warning);
    return false;
}

bool cannotCreate() {
    ui().showMessage(text(StringId::CannotCreateAsciiFile), MessageIcon::Warning);
    return false;
}

}  // namespace

void setExportProgress(ProgressCallback callback) {
    exportProgress() = std::move(callback);
}

bool writeAsciiData(const Waveform& waveform, const std::string& path, bool withTime,
                    char delimiter, bool raw) {
    WaveformSamples samples(waveform);
    if (samples.state() == WaveformSamples::State::BadElementType) {
        // Refused before the file is created: an empty file under the name asked for would pass
        // for the export of a trace without points.
        ui().showMessage(text(StringId::InvalidElementType), MessageIcon::Warning);
        return false;
    }
    // The file is opened only after the element type has passed, so a refused type leaves no file
    // behind.
    TextFileWriter file(path);
    if (!file.isOpen()) {
        return cannotCreate();
    }
    // Without a data array the file is still created and closed, empty.
    if (samples.state() != WaveformSamples::State::NoDataArray) {
        AsciiExport(samples, withTime, delimiter, raw).writeTo(file, exportProgress());
    }
    return finish(file, path);
}

bool writeAsciiSpans(const WaveformSamples& samples,
                     const std::vector<WaveformSamples::Span>& spans, const std::string& path) {
    TextFileWriter file(path);
    if (!file.isOpen()) {
        return cannotCreate();
    }
    // Spans always carry time, a comma and scaled values, never raw counts.
    AsciiExport exporter(samples, true, ',', false);
    for (WaveformSamples::Span span : spans) {
        // The end is clamped to the sample count, so a span running past the data writes only
        // points that exist.
        span.last = std::min(span.last, samples.count());
        exporter.writeSpan(file, span);
    }
    return finish(file, path);
}

std::string descriptorText(const Waveform& waveform, int perLine) {
    std::string text;
    if (const WaveformTemplate* waveformTemplate = waveform.waveformTemplate()) {
        renderBlock(text, *waveformTemplate, waveform.image(), waveform.locations(), "WAVEDESC",
                    perLine);
    }
    return text;
}

bool writeDescriptorText(const Waveform& waveform, const std::string& path, int perLine) {
    TextFileWriter file(path);
    if (!file.isOpen()) {
        return cannotCreate();
    }
    file.writeText(descriptorText(waveform, perLine));
    return finish(file, path);
}

void AsciiExport::writeTo(TextFileWriter& file, const ProgressCallback& progress) {
    size_t count = m_samples.count();
    if (progress) {
        // The total is announced before anything else, even when the export then stops at once.
        progress(-1, static_cast<int>(count));
    }
    // With no trigger times nothing is written, and the file stays empty.
    if (m_samples.state() == WaveformSamples::State::NoTriggerTimes) {
        return;
    }
    ValueTexts values(m_samples);
    // Segment and point within it are counted along rather than divided out for every line.
    size_t segment = 0;
    size_t point = 0;
    for (size_t i = 0; i < count; ++i) {
        // A nonzero answer stops the loop; lines already committed stay in the file.
        if (i % kProgressEvery == 0 && progress && progress(static_cast<int>(i), -1) != 0) {
            return;
        }
        // room reserves the longest line possible; commit keeps only the length writeLine returns.
        char* out = file.room(ValueTexts::kLineRoom);
        file.commit(writeLine(out, i, m_samples.timeIn(segment, point), values));
        // The point index wraps at the segment length: with 500 points a segment, index 500 is
        // segment 1, point 0.
        if (++point == m_samples.pointsPerSegment()) {
            point = 0;
            ++segment;
        }
    }
}

void AsciiExport::writeSpan(TextFileWriter& file, WaveformSamples::Span span) {
    ValueTexts values(m_samples);
    // Segment and point are divided out once: first 1250 with 500 a segment gives segment 2, point
    // 250, and point only counts up since the span stays in one segment.
    size_t segment = span.first / m_samples.pointsPerSegment();
    size_t point = span.first % m_samples.pointsPerSegment();
    for (size_t i = span.first; i < span.last; ++i) {
        char* out = file.room(ValueTexts::kLineRoom);
        file.commit(writeLine(out, i, m_samples.timeIn(segment, point++), values));
    }
}

// Builds time, delimiter, value and CR LF in place and returns the bytes used; the time part
// appears only with m_withTime.
size_t AsciiExport::writeLine(char* out, size_t i, double time, ValueTexts& values) const {
    size_t length = 0;
    if (m_withTime) {
        length = NumberText::general(out, time, m_samples.timePrecision(), false);
        out[length++] = m_delimiter;
    }
    int element = m_samples.element(i);
    length +=
        m_raw ? NumberText::integer(out + length, element) : values.write(out + length, element);
    out[length++] = '\r';
    out[length++] = '\n';
    return length;
}

// Slots are indexed by element minus the lowest count: bytes take 256 slots from -128, words 65536
// from -32768, so word -1 lands in slot 32767.
AsciiExport::ValueTexts::ValueTexts(const WaveformSamples& samples) : m_samples(samples) {
    bool bytes = samples.elementType() == FieldType::Byte;
    m_lowest = bytes ? INT8_MIN : INT16_MIN;
    size_t values = bytes ? 1u << 8 : 1u << 16;
    m_texts.resize(values * kSlot);
    m_lengths.assign(values, 0);
}

// Texts are made on first use; a length of 0 marks a slot not yet filled.
size_t AsciiExport::ValueTexts::write(char* out, int element) {
    auto index = static_cast<size_t>(element - m_lowest);
    char* text = m_texts.data() + index * kSlot;
    if (m_lengths[index] == 0) {
        static_assert(NumberText::longest(kValuePrecision) <= kSlot);
        char scratch[NumberText::kRoom];
        size_t length =
            NumberText::general(scratch, m_samples.scaled(element), kValuePrecision, true);
        std::memcpy(text, scratch, length);
        m_lengths[index] = static_cast<uint8_t>(length);
    }
    // The whole slot is copied whatever the text's length, which kLineRoom leaves room for; only
    // the returned length counts.
    std::memcpy(out, text, kSlot);
    return m_lengths[index];
}

}  // namespace corvix
