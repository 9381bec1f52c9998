// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "comm/InstrumentIdentification.h"
#include "comm/NetworkLink.h"
#include "comm/SerialLink.h"
#include "serial/SerialServer.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using corvix::test::NetworkInstrument;

namespace corvix {
namespace {

// The whole record on one line, so that a difference shows at a glance.
std::string describe(const IdentificationRecord& id) {
    // Each flag prints as 1 or 0, so a whole record compares as one string and a failing test
    // shows every field side by side.
    auto flag = [](bool value) { return value ? "1" : "0"; };
    // The field order here sets the layout of the expected records below: model, serial, version
    // text, version number, family, build, options, five flags, three memory figures, then the
    // five counts.
    return id.model + "|" + id.serialNumber + "|" + id.version + "|" +
           std::to_string(id.versionNumber) + "|family " + std::to_string(id.modelFamily) +
           "|build " + std::to_string(id.buildNumber) + "|" + id.options + "|colour " +
           flag(id.isColor) + "|nova " + flag(id.isNova) + "|mass " + flag(id.massStorageCapable) +
           "|test " + flag(id.canTest) + "|alive " + flag(id.alive) + "|memory " +
           std::to_string(id.processorMemory) + "," + std::to_string(id.acquisitionMemory) + "," +
           std::to_string(id.memoryChannels) + "|counts " + std::to_string(id.channelCount) + "," +
           std::to_string(id.functionCount) + "," + std::to_string(id.parameterCount) + "," +
           std::to_string(id.memoryCount) + "," + std::to_string(id.testCount);
}

// One preset of the simulated engine, with the record identification is expected to build from it,
// written in the layout of describe.
struct PresetCase {
    const char* preset;
    const char* record;
};

class IdentifyPresetTest : public testing::TestWithParam<PresetCase> {
protected:
    // As a member it is constructed before and destroyed after each test body, so it spans the
    // instrument and link the body creates.
    test::TestContext context;
};

TEST_P(IdentifyPresetTest, FillsTheRecordAndLeavesTheHeaderModeAsItWas) {
    NetworkInstrument instrument(GetParam().preset);
    // Taken before any link connects, so the check at the end shows that identifying put back
    // whatever header mode the instrument had.
    const sim::HeaderMode before = instrument.engine.snapshot().headerMode;
    NetworkLink link(instrument.address());
    link.SetTimeout(7.5f);  // the person's own
    // With false as the first argument the engine is expected to count exactly one device clear,
    // and the 7.5 set above must survive the call.
    link.Identify(false, 0.5f);
    EXPECT_EQ(describe(link.ident), GetParam().record);
    if (link.ident.canTest) {
        // The last message asked nothing: a query makes sure the instrument has run it.
        ASSERT_EQ(link.WaitForOPC(), 1);
    }
    EXPECT_EQ(instrument.engine.snapshot().headerMode, before);
    EXPECT_EQ(instrument.engine.snapshot().deviceClears, 1);
    // Every header mode saved during identification must have been restored, bringing the link's
    // count of saved modes back to zero.
    EXPECT_EQ(link.savedHeaderModes(), 0u);
    EXPECT_EQ(link.GetTimeout(), 7.5f) << "the timeout it found";
}

// The legacy and marc2022 rows have no serial number or version text and a version number of 0.
// Only classic, 57xx and nova report canTest, so only they reach the WaitForOPC query.
INSTANTIATE_TEST_SUITE_P(
    Presets, IdentifyPresetTest,
    testing::Values(
        PresetCase{"classic",
                   "KA354|KA35400217|9.2.0|90200|family 0|build -1|VGAC,MC0,FD0,HD0,CPU|colour 1|"
                   "nova 0|mass 1|test 1|alive 1|memory 32,8,4|counts 4,4,4,4,4"},
        PresetCase{"57xx",
                   "5754|57540113|8.1.2|80102|family 0|build -1|FD0,CPU|colour 0|nova 0|mass 1|"
                   "test 1|alive 1|memory 16,2,4|counts 4,4,4,4,4"},
        PresetCase{"nova",
                   "KE6100A|KE610A00321|6.2.0|60200|family 1|build 40000|HW|colour 1|nova 1|"
                   "mass 1|test 1|alive 1|memory 512,64,4|counts 4,8,6,4,2"},
        PresetCase{"other",
                   "TDS-KX200|KX2000042|1.07|10700|family -1|build -1||colour 0|nova 0|mass 1|"
                   "test 0|alive 1|memory 0,0,0|counts 4,4,4,4,4"},
        PresetCase{"legacy",
                   "HALDEN 4410|||0|family -1|build -1||colour 0|nova 0|mass 1|test 0|alive 1|"
                   "memory 0,0,0|counts 4,4,4,4,4"},
        PresetCase{"marc2022",
                   "MARC2022|||0|family -1|build -1||colour 0|nova 0|mass 1|test 0|alive 1|"
                   "memory 0,0,0|counts 4,4,4,4,4"}),
    [](const testing::TestParamInfo<PresetCase>& info) {
        // Names each generated test after its preset, such as preset_nova.
        return "preset_" + std::string(info.param.preset);
    });

TEST(IdentificationSimTest, ACaptureKeepsWhatTheInstrumentHolds) {
    test::TestContext context;
    NetworkInstrument instrument("classic");
    NetworkLink link(instrument.address());
    // With true as the first argument the engine is expected to see no device clear, yet the
    // instrument is still found alive.
    link.Identify(true, 5.0f);
    EXPECT_EQ(instrument.engine.snapshot().deviceClears, 0);
    EXPECT_TRUE(link.ident.alive);
}

TEST(IdentificationSimTest, AnInstrumentThatIsNotThereIsDead) {
    test::TestContext context;
    uint16_t port = 0;
    {
        // Destroyed at the end of this block, so its port is known but nothing listens on it any
        // more.
        NetworkInstrument gone("classic");
        port = gone.server.port();
    }
    NetworkLink link("127.0.0.1:" + std::to_string(port));
    link.Identify(false, 0.3f);
    // A connection that fails leaves the record dead with an empty model, and the link's timeout
    // reads 10.0 again afterwards.
    EXPECT_FALSE(link.ident.alive);
    EXPECT_EQ(link.ident.model, "");
    EXPECT_EQ(link.GetTimeout(), 10.0f);
}

TEST(IdentificationSimTest, TheSerialPortGivesTheSameRecord) {
    test::TestContext context;
    // Over a serial device the nova preset must give the same record as the nova row of the
    // network suite.
    sim::Engine engine(*sim::Preset::find("nova"));
    sim::SerialServer server(engine);
    server.start();
    SerialLink link(server.devicePath(), "");
    link.Identify(false, 2.0f);
    EXPECT_EQ(describe(link.ident),
              "KE6100A|KE610A00321|6.2.0|60200|family 1|build 40000|HW|colour 1|nova 1|mass 1|"
              "test 1|alive 1|memory 512,64,4|counts 4,8,6,4,2");
    ASSERT_EQ(link.WaitForOPC(), 1);
    // After the OPC query the engine's header mode is expected to be Short.
    EXPECT_EQ(engine.snapshot().headerMode, sim::HeaderMode::Short);
}

}  // namespace
}  // namespace corvix
