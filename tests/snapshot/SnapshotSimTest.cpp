// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "engine/ParameterCommands.h"
#include "shell/Strings.h"
#include "snapshot/CSnapshotDoc.h"
#include "snapshot/ParameterEvaluation.h"
#include "support/HostilePeer.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using testing::Contains;
using testing::HasSubstr;

namespace corvix {
namespace {

// Reads a whole string as a number, and gives NaN when the string is empty or has anything after
// the number; a reply such as "UNDEF" then fails the nearness checks instead of reading as 0.
double number(const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return *end == '\0' && !text.empty() ? value : NAN;
}

class SnapshotSimTest : public testing::Test {
protected:
    // Each test registers a network link to its own NetworkInstrument and makes it the active
    // device, which doc then talks to.
    SnapshotSimTest() {
        devices.setActiveIndex(
            devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
    }

    // Sends a command through the active link, the same link the document uses, and returns the
    // reply it reads.
    std::string query(const std::string& command) {
        DeviceLink& link = devices.GetActiveDevice();
        link.WriteString(command);
        return link.ReadReply(200);
    }

    test::TestContext context;
    test::NetworkInstrument instrument;
    DeviceRegistry devices;
    CSnapshotDoc doc{devices};
};

// The first input carries a 1 kHz sine of 1 V peak: the instrument measures 2 V from base to
// top and 1 kHz, and the user's header mode is as it was afterwards.
TEST_F(SnapshotSimTest, RefreshShowsWhatTheInstrumentMeasuresNow) {
    ASSERT_TRUE(doc.open());
    // The header mode is set to LONG first so the test can see whether rebuild(true) restores it.
    ASSERT_EQ(query("CHDR LONG;CHDR?"), "COMM_HEADER LONG\n");
    // Clearing the log leaves only the commands that rebuild sends.
    instrument.engine.clearCommandLog();
    std::vector<CSnapshotDoc::Row> rows = doc.rebuild(true);
    // The message text is streamed only when the expectation fails, which is when a message exists
    // to read.
    EXPECT_TRUE(context.ui.messages.empty()) << context.ui.messages[0].text;
    ASSERT_EQ(rows.size(), 6u);
    struct Expected {
        double value;
        double tolerance;
    };
    const Expected expected[] = {
        {2.0, 0.01},    // C1 amplitude
        {1000.0, 0.5},  // C1 frequency
        {1.0, 0.001},   // C2 square amplitude
        {1e-6, 1e-6},   // C2 square rise time: within a sample
        {0.0, 1.0},     // C1 against C2 phase, in degrees
        {5e-4, 2e-6},   // C1 rising to C2 falling: half a period
    };
    // Values are compared as numbers within each tolerance, since the instrument reports them in
    // its own formatting.
    for (size_t i = 0; i < rows.size(); ++i) {
        const CSnapshotDoc::Row& row = rows[i];
        EXPECT_NEAR(number(row.columns[CSnapshotDoc::kValueColumn]), expected[i].value,
                    expected[i].tolerance)
            << row.columns[0] << " " << row.columns[CSnapshotDoc::kValueColumn];
        EXPECT_EQ(row.columns[CSnapshotDoc::kStateColumn], "OK") << row.columns[0];
    }
    // The log shows that rebuild switched headers off for its queries and sent DTLEV with its
    // stored arguments POS, 50, NEG and 50.
    std::vector<std::string> log = instrument.engine.commandLog();
    EXPECT_THAT(log, Contains("CHDR OFF"));
    EXPECT_THAT(log, Contains("PACU 1,DTLEV,C1,C2,POS,50,NEG,50;PAVA? CUST1"));
    EXPECT_EQ(query("CHDR?"), "COMM_HEADER LONG\n");
    // The database keeps its own values: only the list shows the instrument's.
    EXPECT_EQ(doc.rebuild(false)[0].columns[CSnapshotDoc::kValueColumn], "1.9961");
}

TEST_F(SnapshotSimTest, ASignalWithoutPeriodAndAnUnknownParameterAreFlagged) {
    ASSERT_TRUE(doc.open());
    // Ids 1 to 6 are the seeded results, so this empties the list before the two new rows are
    // added.
    doc.removeResults({1, 2, 3, 4, 5, 6});
    // The FREQ row on C3 must come back UNDEF with state NP, and the MEAN row on C9 with state UN.
    doc.addParameter(doc.definitionByName("FREQ")->parameterId, "C3");
    doc.addParameter(doc.definitionByName("MEAN")->parameterId, "C9");
    std::vector<CSnapshotDoc::Row> rows = doc.rebuild(true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].columns[CSnapshotDoc::kValueColumn], "UNDEF");
    EXPECT_EQ(rows[0].columns[CSnapshotDoc::kStateColumn], "NP");
    EXPECT_EQ(rows[1].columns[CSnapshotDoc::kStateColumn], "UN");
    // The same EXR? reply before and after the query for an unknown name shows that the query
    // leaves it unchanged.
    EXPECT_EQ(query("CHDR OFF;EXR?"), "25\n");
    EXPECT_EQ(query("PACU 1,NOSUCH,C1;PAVA? CUST1"), "CUST1,UNDEF,UN\n");
    EXPECT_EQ(query("EXR?"), "25\n");
}

TEST_F(SnapshotSimTest, WithoutAnInstrumentTheStoredValuesAreListed) {
    // Nothing answers at this address, so every query fails.
    DeviceRegistry nothing;
    nothing.setActiveIndex(nothing.add(DeviceRegistry::createLink(kBusNetwork, "127.0.0.1:1", "")));
    CSnapshotDoc offline(nothing);
    ASSERT_TRUE(offline.open());
    // rebuild(true) falls back to the stored values and reports the silent instrument in one
    // message, not one per row.
    std::vector<CSnapshotDoc::Row> rows = offline.rebuild(true);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].columns[CSnapshotDoc::kValueColumn], "999.87");
    EXPECT_EQ(context.ui.messageTexts(),
              std::vector<std::string>{text(StringId::ScopeNotResponding)});
}

// A reply longer than the one read stays with its own parameter: the next one gets its own.
TEST(SnapshotHostileTest, AnOverlongReplyIsNotReadAsTheNextParameters) {
    // The 400-digit reply is longer than kReplyCapacity. The FREQ row keeps the capacity minus the
    // 6 characters of "CUST1,", and the rest is dropped rather than read as the answer to the next
    // query.
    test::TestContext context;
    const std::string overlong = "CUST1," + std::string(400, '7') + ",OK\n";
    // The peer answers every message through its engine, except one containing "PACU 1,FREQ",
    // which gets the overlong block.
    test::HostilePeer peer({{"PACU 1,FREQ", [overlong](const std::string&) {
                                 return std::vector<test::HostilePeer::Block>{{overlong}};
                             }}});
    DeviceRegistry devices;
    devices.setActiveIndex(
        devices.add(DeviceRegistry::createLink(kBusNetwork, peer.resource().substr(4), "")));
    CSnapshotDoc doc(devices);
    ASSERT_TRUE(doc.open());
    std::vector<CSnapshotDoc::Row> rows = doc.rebuild(true);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].columns[CSnapshotDoc::kValueColumn],
              std::string(ParameterEvaluation::kReplyCapacity - 6, '7'));
    // The next row, C2's amplitude, gets its own reply with OK, so the leftover digits were not
    // taken for it.
    EXPECT_EQ(rows[2].columns[CSnapshotDoc::kValueColumn], "1.0000E+00");
    EXPECT_EQ(rows[2].columns[CSnapshotDoc::kStateColumn], "OK");
    EXPECT_TRUE(context.ui.messages.empty());
}

// The instrument's measurements against what its inputs carry (C1 1 kHz sine of 1 V,
// C2 1 kHz square of 0.5 V, C4 10 kHz sine of 0.3 V).
TEST(ParameterCommandsTest, MeasurementsMatchTheSignals) {
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        std::vector<std::string> arguments;
        double value;
        double tolerance;
    };
    const Case cases[] = {
        {"TOP", {"C1"}, {}, 1.0, 0.002},
        {"BASE", {"C2"}, {}, -0.5, 1e-9},
        {"MAX", {"C4"}, {}, 0.3, 1e-6},
        {"MIN", {"C4"}, {}, -0.3, 1e-6},
        {"MEAN", {"C1"}, {}, 0.0, 1e-6},
        {"RMS", {"C1"}, {}, std::sqrt(0.5), 1e-4},
        {"PKPK", {"C2"}, {}, 1.0, 1e-9},
        {"PER", {"C4"}, {}, 1e-4, 1e-8},
        {"FREQ", {"C4"}, {}, 1e4, 1},
        // A sine takes asin(0.8) / pi of its period from 10 % to 90 %.
        {"RISE", {"C1"}, {"10", "90"}, std::asin(0.8) / M_PI * 1e-3, 2e-6},
        {"FALL", {"C1"}, {}, std::asin(0.8) / M_PI * 1e-3, 2e-6},
        {"WID", {"C2"}, {}, 5e-4, 2e-6},
        {"DUTY", {"C2"}, {}, 50, 0.5},
        {"OVSP", {"C2"}, {}, 0, 1e-9},
        {"OVSN", {"C1"}, {}, 0, 0.1},
        {"DDLY", {"C1", "C2"}, {}, 0, 1e-6},
        {"PHASE", {"C1", "C2"}, {"RAD"}, 0, 0.01},
        {"DTLEV", {"C1", "C2"}, {"POS", "50", "NEG", ""}, 5e-4, 2e-6},
    };
    // The preset instrument is measured directly, without any link, so each formula is checked
    // against the signals alone.
    const sim::Instrument instrument(*sim::Preset::find("classic"), 1);
    for (const Case& c : cases) {
        // measure gives nothing for a request it rejects, and otherwise a value, which must carry
        // the state OK here.
        auto result = sim::ParameterCommands::measure(instrument, c.name, c.sources, c.arguments);
        ASSERT_TRUE(result) << c.name;
        ASSERT_TRUE(result->value) << c.name;
        EXPECT_NEAR(*result->value, c.value, c.tolerance) << c.name;
        EXPECT_EQ(result->state, "OK") << c.name;
    }
    // These are rejected: an argument AMPL does not take, a RISE argument of 150, and DDLY with
    // one source where it needs two.
    EXPECT_FALSE(sim::ParameterCommands::measure(instrument, "AMPL", {"C1"}, {"extra"}));
    EXPECT_FALSE(sim::ParameterCommands::measure(instrument, "RISE", {"C1"}, {"150"}));
    EXPECT_FALSE(sim::ParameterCommands::measure(instrument, "DDLY", {"C1"}, {}));
}

}  // namespace
}  // namespace corvix
