// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "comm/InstrumentTransfer.h"
#include "comm/NetworkLink.h"
#include "engine/WaveformGenerator.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"
#include "waveform/OtherMakerTrace.h"
#include "waveform/TraceNames.h"

namespace corvix {
namespace {

// Another maker's instrument delivers raw words that only its preamble scales: the text holds
// its input signal at its own time steps, the trigger point at time 0. These are the calls
// "corvix-cli trace get CHn FILE --ascii" makes.
TEST(OtherMakerTraceSimTest, AChannelIsScaledByTheInstrumentsPreamble) {
    test::TestContext context;
    test::NetworkInstrument instrument("other");
    NetworkLink link(instrument.address());
    link.Identify(false, 2.0f);
    ASSERT_TRUE(isOtherMakerModel(link.ident.model)) << link.ident.model;
    for (int channel : {1, 2}) {
        std::string name = "CH" + std::to_string(channel);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(
            InstrumentTransfer(link).ReadWaveform(name, bytes, "ALL", false, 0, 0, 0, 0, false));
        std::optional<OtherMakerPreamble> preamble = OtherMakerPreamble::query(link, name);
        ASSERT_TRUE(preamble) << name;
        std::string path = context.data.file(name + ".txt");
        ASSERT_TRUE(writeOtherMakerAscii(bytes, *preamble, path, true, ','));

        const sim::WaveformGenerator input =
            instrument.engine.snapshot().channels[static_cast<size_t>(channel - 1)];
        const double step = input.amplitude() / 25000.0;
        std::vector<double> volts = input.sample(0, 1000, 1e-6);
        std::istringstream text(context.data.read(name + ".txt"));
        std::string line;
        size_t i = 0;
        for (; std::getline(text, line); ++i) {
            ASSERT_LT(i, volts.size());
            ASSERT_THAT(line, testing::EndsWith("\r"));
            double time = 0;
            double value = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &time, &value), 2) << line;
            EXPECT_NEAR(time, (static_cast<double>(i) - 500) * 1e-6, 1e-9) << name << " " << i;
            EXPECT_NEAR(value, volts[i], step) << name << " " << i;
        }
        EXPECT_EQ(i, volts.size()) << name;
    }
}

}  // namespace
}  // namespace corvix
