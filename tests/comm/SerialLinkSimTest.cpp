// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "comm/SerialLink.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "serial/SerialServer.h"
#include "support/TestContext.h"

using testing::Contains;
using testing::EndsWith;

namespace corvix {
namespace {

// The link against the simulated instrument's RS232 port on a pseudo-terminal.
class SerialLinkSimTest : public testing::Test {
protected:
    // The server starts first because the link opens devicePath() in its constructor. A negative
    // handle would mean every later call fails.
    void SetUp() override {
        server.start();
        link = std::make_unique<SerialLink>(server.devicePath(), "");
        ASSERT_GE(link->GetPortHandle(), 0);
        link->SetTimeout(5.0f);
    }

    // WriteString reports 1 on success. ReadReply takes up to 255 bytes.
    std::string query(const std::string& command) {
        EXPECT_EQ(link->WriteString(command), 1);
        return link->ReadReply(255);
    }

    // Members initialise in declaration order, so preset exists before engine uses it and engine
    // before server. The dereference requires that a preset named "classic" is found.
    test::TestContext context;
    const sim::Preset& preset = *sim::Preset::find("classic");
    sim::Engine engine{preset};
    sim::SerialServer server{engine};
    std::unique_ptr<SerialLink> link;
};

// Checks that Init's framing command both reached the engine's log and took effect on its RS232
// state.
TEST_F(SerialLinkSimTest, InitSetsTheInstrumentsLineFraming) {
    EXPECT_EQ(link->Init(), 1);
    EXPECT_EQ(query("*IDN?"), std::string("*IDN ") + std::string(preset.identity));
    EXPECT_THAT(engine.commandLog(), Contains(R"(COMM_RS232 EI,13,EO,'\n\r',SRQ,"SRQ")"));
    EXPECT_EQ(engine.rs232().outputEnd, "\n\r");
    EXPECT_TRUE(engine.snapshot().rs232.hardwareHandshake);
}

// At 500 ms a byte, the 2 s timeout leaves room for about 4 bytes, so fewer than 8 arrive.
// Finishing within 5 s shows the timeout bounds the whole reply, not each byte.
TEST_F(SerialLinkSimTest, AReplyThatTricklesInEndsWithTheTimeout) {
    sim::Faults faults;
    faults.trickleMs = 500;  // two bytes a second
    server.setFaults(faults);
    link->SetTimeout(2.0f);
    ASSERT_EQ(link->WriteString("*IDN?"), 1);
    const auto start = std::chrono::steady_clock::now();
    std::string reply = link->ReadReply(255);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(reply.size(), 8u) << reply;
    // The whole reply would take about 20 s: each byte's own wait would never run out.
    EXPECT_LT(took, std::chrono::seconds(5));
}

// The probe leaves the caller's 5 s timeout in place.
TEST_F(SerialLinkSimTest, TheInstrumentAnswersTheProbe) {
    EXPECT_EQ(link->IsPresent(), 1);
    EXPECT_EQ(link->GetTimeout(), 5.0f);
}

// With CHDR OFF the reply carries no "*IDN " header and equals the identity alone. Saving and then
// restoring the header mode must leave it OFF.
TEST_F(SerialLinkSimTest, QueriesAndHandshakesRoundTrip) {
    ASSERT_EQ(link->Init(), 1);
    EXPECT_EQ(link->WriteString("CHDR OFF"), 1);
    EXPECT_EQ(query("*IDN?"), preset.identity);
    EXPECT_EQ(link->WaitForOPC(), 1);
    EXPECT_EQ(link->SaveHeaderMode(), 1);
    EXPECT_EQ(link->RestoreHeaderMode(), 1);
    EXPECT_THAT(query("CHDR?"), EndsWith("OFF"));
}

TEST_F(SerialLinkSimTest, RemoteAndLocalReachTheInstrument) {
    EXPECT_EQ(link->Remote(), 1);
    EXPECT_EQ(query("*OPC?"), "*OPC 1");
    EXPECT_TRUE(engine.snapshot().remote);
    EXPECT_EQ(link->GoToLocal(), 1);
    EXPECT_EQ(query("*OPC?"), "*OPC 1");
    EXPECT_FALSE(engine.snapshot().remote);
}

// Before the event, a 0.3 s wait sees no announcement and returns 0. Once raiseInternalEvent(1)
// fires, the enabled service request reaches the line, and the 5 s timeout survives both waits.
TEST_F(SerialLinkSimTest, AServiceRequestIsAnnouncedOnTheLine) {
    ASSERT_EQ(link->Init(), 1);
    EXPECT_EQ(link->WriteString("INE 1;*SRE 1"), 1);
    ASSERT_EQ(link->WaitForOPC(), 1);
    EXPECT_EQ(link->WaitForSRQ(0.3f), 0);
    engine.raiseInternalEvent(1);
    EXPECT_EQ(link->WaitForSRQ(5.0f), 1);
    EXPECT_EQ(link->GetTimeout(), 5.0f);
}

}  // namespace
}  // namespace corvix
