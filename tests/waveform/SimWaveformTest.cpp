// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestImages.h"
#include "engine/Instrument.h"
#include "engine/TraceImages.h"
#include "support/TestContext.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformSamples.h"

using corvix::test::TestContext;

namespace corvix {
namespace {

using sim::ByteOrder;

// Part "ALL" asks for the whole image; "DESC" asks for the descriptor alone, as a later test
// shows.
sim::WaveformRequest request(const std::string& trace, bool wordData, ByteOrder order,
                             std::string part = "ALL") {
    sim::WaveformRequest r;
    r.trace = trace;
    r.part = std::move(part);
    r.wordData = wordData;
    r.byteOrder = order;
    return r;
}

class SimWaveformTest : public testing::Test {
protected:
    sim::Instrument instrument{*sim::Preset::find("classic"), 7};
    TestContext context;
};

// The program reads every trace the instrument renders as the instrument's record says.
TEST_F(SimWaveformTest, EveryTraceReadsBackAsTheInstrumentsRecord) {
    for (const char* trace : {"C1", "C2", "C3", "C4", "F1", "Z4", "TB"}) {
        // The acquired record is the reference that every rendered width and byte order must read
        // back to.
        std::optional<sim::WaveformRecord> record = sim::TraceImages::acquire(instrument, trace);
        ASSERT_TRUE(record) << trace;
        for (bool wordData : {false, true}) {
            for (ByteOrder order : {ByteOrder::High, ByteOrder::Low}) {
                std::string image =
                    *sim::TraceImages::render(instrument, request(trace, wordData, order));
                std::vector<uint8_t> bytes = test::bytesOf(image);
                Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
                ASSERT_TRUE(waveform.valid()) << trace;
                WaveformSamples samples(waveform);
                ASSERT_EQ(samples.state(), WaveformSamples::State::Ready);
                // The sample count must equal the record's count in every width and byte order.
                ASSERT_EQ(samples.count(), record->counts.size()) << trace;
                EXPECT_EQ(samples.segmentCount(), record->segmentCount());
                // The descriptor's TRACE_LABEL names the trace that was requested.
                EXPECT_EQ(waveform.textValue("TRACE_LABEL"), trace);
                for (size_t i = 0; i < samples.count(); ++i) {
                    // Byte data keeps only the high byte of each 16-bit count, so the expected
                    // element is the count shifted right by 8; -300 >> 8 gives -2, matching the
                    // signed high byte.
                    int expected = wordData ? record->counts[i] : record->counts[i] >> 8;
                    ASSERT_EQ(samples.element(i), expected) << trace << " point " << i;
                }
            }
        }
    }
}

TEST_F(SimWaveformTest, TheFirstInputIsTheGeneratorsSineInVolts) {
    for (bool wordData : {false, true}) {
        std::string image =
            *sim::TraceImages::render(instrument, request("C1", wordData, ByteOrder::High));
        std::vector<uint8_t> bytes = test::bytesOf(image);
        Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
        WaveformSamples samples(waveform);
        // One thousand points at 1 µs span one millisecond, exactly one period of the 1 kHz sine
        // below.
        ASSERT_EQ(samples.count(), 1000u);
        double gain = *waveform.numberValue("VERTICAL_GAIN");
        for (size_t i = 0; i < samples.count(); ++i) {
            double volts = std::sin(2 * std::numbers::pi * 1000.0 * 1e-6 * static_cast<double>(i));
            // A byte keeps the high byte of the count, which drops up to one byte step.
            ASSERT_NEAR(samples.value(i), volts, wordData ? gain : 1.01 * gain) << i;
            // Times start at zero for the first point and advance by the 1 µs interval.
            ASSERT_NEAR(samples.time(i), static_cast<double>(i) * 1e-6, 1e-10);
        }
    }
}

TEST_F(SimWaveformTest, ASequenceRestartsItsTimesAtEachSegmentsOffset) {
    std::string image = *sim::TraceImages::render(instrument, request("C4", true, ByteOrder::High));
    std::vector<uint8_t> bytes = test::bytesOf(image);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    WaveformSamples samples(waveform);
    ASSERT_EQ(samples.segmentCount(), 4u);
    ASSERT_EQ(samples.pointsPerSegment(), 250u);
    std::optional<sim::WaveformRecord> record = sim::TraceImages::acquire(instrument, "C4");
    for (size_t i = 0; i < samples.count(); ++i) {
        double interval = static_cast<double>(record->interval);
        // Each segment's times restart from its own trigger offset: point 260 is the tenth point
        // of the second segment, so it sits 10 intervals after triggerOffsets[1].
        ASSERT_DOUBLE_EQ(samples.time(i),
                         static_cast<double>(i % 250) * interval + record->triggerOffsets[i / 250])
            << i;
    }
}

TEST_F(SimWaveformTest, TheTransferSetUpPicksThePoints) {
    std::optional<sim::WaveformRecord> record = sim::TraceImages::acquire(instrument, "C4");
    sim::WaveformRequest r = request("C4", true, ByteOrder::Low);
    // These settings pick every third point, starting at point 10, and keep twenty points of
    // segment 2 alone.
    r.sparsing = 3;
    r.firstPoint = 10;
    r.points = 20;
    r.segment = 2;
    std::vector<uint8_t> bytes = test::bytesOf(*sim::TraceImages::render(instrument, r));
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    WaveformSamples samples(waveform);
    ASSERT_EQ(samples.count(), 20u);
    EXPECT_EQ(samples.segmentCount(), 1u);
    EXPECT_EQ(waveform.integerValue("SPARSING_FACTOR"), 3);
    EXPECT_EQ(waveform.integerValue("FIRST_POINT"), 10);
    EXPECT_EQ(waveform.integerValue("SEGMENT_INDEX"), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(*waveform.numberValue("HORIZ_INTERVAL")),
                    3 * record->interval);
    for (size_t i = 0; i < samples.count(); ++i) {
        // Segment 2 starts at count 250, so segments are numbered from 1; point i maps to 260 +
        // 3i, from 260 for i = 0 to 317 for i = 19.
        EXPECT_EQ(samples.element(i), record->counts[250 + 10 + 3 * i]) << i;
    }
    r.segment = 5;
    EXPECT_FALSE(sim::TraceImages::render(instrument, r)) << "C4 has four segments";
}

TEST_F(SimWaveformTest, AStoredImageRendersAgainByteForByte) {
    for (bool wordData : {false, true}) {
        for (ByteOrder order : {ByteOrder::High, ByteOrder::Low}) {
            std::string image =
                *sim::TraceImages::render(instrument, request("C4", wordData, order));
            // Storing the rendered image in memory 0 makes it trace M1, which must render back
            // byte for byte.
            instrument.memories[0].assign(image.begin(), image.end());
            EXPECT_EQ(sim::TraceImages::render(instrument, request("M1", wordData, order)), image);
            // Reading the image back into a record and writing it with the same width and order
            // must give the same bytes.
            std::optional<sim::WaveformRecord> stored = sim::WaveformDescriptor::read(image);
            ASSERT_TRUE(stored);
            EXPECT_EQ(sim::WaveformDescriptor::write(*stored, {wordData, order}), image);
        }
    }
    // An emptied memory renders nothing.
    instrument.memories[1].clear();
    EXPECT_FALSE(sim::TraceImages::render(instrument, request("M2", true, ByteOrder::High)));
}

TEST_F(SimWaveformTest, TheInstrumentRefusesImagesThatDoNotHoldTogether) {
    // A word-data image of the golden record must read cleanly before its broken copies are tried.
    std::string image = sim::WaveformDescriptor::write(test::goldenRecord(2), {true});
    std::string why;
    EXPECT_TRUE(sim::WaveformDescriptor::read(image, &why)) << why;
    // The broken copies are an empty text, the bare block name, the image with its first character
    // changed and the image one byte short; each must fail and give a reason.
    for (const std::string& broken : {std::string(), std::string("WAVEDESC"), "X" + image.substr(1),
                                      image.substr(0, image.size() - 1)}) {
        why.clear();
        EXPECT_FALSE(sim::WaveformDescriptor::read(broken, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(SimWaveformTest, InspectNamesDescriptorValues) {
    // Renders C1 as word data and returns the named descriptor item as text, or nullopt for an
    // unknown name.
    auto inspect = [&](const char* item) {
        return sim::TraceImages::inspect(instrument, request("C1", true, ByteOrder::High), item);
    };
    EXPECT_EQ(inspect("WAVE_ARRAY_COUNT"), "1000");
    // A lower-case name still finds COMM_TYPE, and an enumeration shows its item name, not its
    // number.
    EXPECT_EQ(inspect("comm_type"), "word");
    EXPECT_EQ(inspect("VERTICAL_UNIT"), "V");
    EXPECT_EQ(inspect("INSTRUMENT_NAME"), "KA354");
    EXPECT_EQ(inspect("INSTRUMENT_NUMBER"), "35400217");
    EXPECT_EQ(inspect("NO_SUCH_ITEM"), std::nullopt);
}

TEST_F(SimWaveformTest, ADescriptorReplyOpensAloneAndStatesTheWholeImage) {
    std::string image =
        *sim::TraceImages::render(instrument, request("C2", false, ByteOrder::High, "DESC"));
    // The DESC part is the descriptor alone, exactly kLength bytes.
    ASSERT_EQ(image.size(), sim::WaveformDescriptor::kLength);
    std::vector<uint8_t> bytes = test::bytesOf(image);
    Waveform waveform = openWaveform(bytes, test::templateFile(), true, false);
    ASSERT_TRUE(waveform.valid());
    // Although no data follows, WAVE_ARRAY_1 still states the whole image's 1000 points, and
    // opening raises no message for the user.
    EXPECT_EQ(waveform.integerValue("WAVE_ARRAY_1"), 1000);
    EXPECT_TRUE(context.ui.messages.empty());
}

}  // namespace
}  // namespace corvix
