// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "TestImages.h"
#include "waveform/TraceEnvelope.h"
#include "waveform/Waveform.h"

namespace corvix {
namespace {

using Span = WaveformSamples::Span;

// Eleven points with their spike in the middle, in volts count / 256 - 0.5.
std::vector<uint8_t> smallTrace(bool wordData) {
    sim::WaveformRecord record = test::goldenRecord();
    record.counts = {0, 256, -512, 1024, 768, 32767 / 128 * 128, -32768, 512, 0, -256, 256};
    if (!wordData) {
        for (int16_t& count : record.counts) {
            count = static_cast<int16_t>(count / 256 * 256);
        }
    }
    return test::imageOf(record, wordData);
}

// Each point on its own, in the column the envelope's rule gives it.
std::vector<TraceEnvelope::Column> bruteForce(const WaveformSamples& samples, Span span,
                                              size_t columns) {
    std::vector<TraceEnvelope::Column> expected(columns);
    for (size_t i = span.first; i < span.last; ++i) {
        TraceEnvelope::Column& column = expected[(i - span.first) * columns / span.size()];
        double value = samples.value(i);
        column.min = column.count == 0 ? value : std::min(column.min, value);
        column.max = column.count == 0 ? value : std::max(column.max, value);
        column.first = column.count == 0 ? value : column.first;
        column.last = value;
        ++column.count;
    }
    return expected;
}

TEST(TraceEnvelopeTest, EveryColumnMatchesThePointsThatFallInIt) {
    struct Case {
        Span span;
        size_t columns;
    };
    for (bool wordData : {true, false}) {
        std::vector<uint8_t> bytes = smallTrace(wordData);
        Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
        ASSERT_TRUE(waveform.valid());
        WaveformSamples samples(waveform);
        ASSERT_EQ(samples.count(), 11u);
        for (const Case& c : std::initializer_list<Case>{
                 {{0, 11}, 3},   // more points than columns, unevenly shared
                 {{0, 11}, 11},  // one point a column
                 {{0, 11}, 40},  // fewer points than columns: most columns empty
                 {{0, 11}, 1},   // the whole span in one column
                 {{2, 9}, 4},    // a span inside the record
                 {{7, 11}, 2},   // a span at the end
                 {{10, 11}, 5},  // the last point alone
                 {{4, 4}, 3},    // nothing in view
             }) {
            TraceEnvelope envelope(samples, c.span, c.columns);
            std::vector<TraceEnvelope::Column> expected = bruteForce(samples, c.span, c.columns);
            ASSERT_EQ(envelope.columns().size(), c.columns);
            for (size_t k = 0; k < c.columns; ++k) {
                const TraceEnvelope::Column& got = envelope.columns()[k];
                SCOPED_TRACE(testing::Message()
                             << (wordData ? "word" : "byte") << " [" << c.span.first << ", "
                             << c.span.last << ") in " << c.columns << ", column " << k);
                EXPECT_EQ(got.count, expected[k].count);
                if (got.count > 0) {
                    EXPECT_EQ(got.min, expected[k].min);
                    EXPECT_EQ(got.max, expected[k].max);
                    EXPECT_EQ(got.first, expected[k].first);
                    EXPECT_EQ(got.last, expected[k].last);
                }
            }
        }
    }
}

TEST(TraceEnvelopeTest, ASegmentsSpanBetweenTwoTimesHoldsThePointsInThatTime) {
    // Two segments of four points a quarter second apart, from -0.5 s and from 1.5 s.
    std::vector<uint8_t> bytes = test::imageOf(test::goldenRecord(2), true);
    Waveform waveform = openWaveform(bytes, test::templateFile(), false, false);
    ASSERT_TRUE(waveform.valid());
    WaveformSamples samples(waveform);
    ASSERT_EQ(samples.pointsPerSegment(), 4u);
    struct Case {
        size_t segment;
        double from;
        double to;
        size_t first;
        size_t last;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, -1.0, 1.0, 0, 4},
             {0, -0.25, 0.0, 1, 3},
             {0, -0.2, -0.1, 2, 2},
             {0, 5.0, 6.0, 4, 4},
             {1, 1.5, 1.75, 4, 6},
             {1, 1.6, 9.0, 5, 8},
         }) {
        Span span = samples.spanBetween(c.segment, c.from, c.to);
        EXPECT_EQ(span.first, c.first) << c.segment << " " << c.from << " " << c.to;
        EXPECT_EQ(span.last, c.last) << c.segment << " " << c.from << " " << c.to;
    }
}

}  // namespace
}  // namespace corvix
