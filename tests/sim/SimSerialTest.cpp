// SPDX-License-Identifier: MIT
#include "engine/CommandContext.h"
#include "engine/Engine.h"
#include "serial/SerialServer.h"
#include "sim/PtyClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvix::sim {
namespace {

using test::PtyClient;

// Runs a SerialServer on a pseudo-terminal for an Engine built from the classic preset and talks
// to it with PtyClient. SetUp registers a TBLK command that answers with a two-byte binary block
// and stores a written block in memory 0. It then starts the server before opening its device
// path. The tests cover the probe answer, the terminators set by COMM_RS232, hex text for binary
// blocks, escape sequences, garbage input, service requests and the reply delay fault.
constexpr char kProbe[] =
    "\x1B[\x1B"
    "C\x1B]A\x1B[Z\x1B]B\x1B[Y\x1B]C\x1B[X";
// After this setup, the tests expect replies to end in "\n\r" and a service request to be
// announced as "SRQ".
constexpr char kSetUp[] = "COMM_RS232 EI,13,EO,'\\n\\r',SRQ,\"SRQ\"\r";

class SimSerial : public ::testing::Test {
protected:
    void SetUp() override {
        // The query form returns the fixed block; the setting form falls through and copies the
        // received block into memory 0.
        engine_.addCommand({"TBLK", "", CommandForm::Both, 0, [](CommandContext& c) {
                                if (c.command().query) {
                                    return c.replyBlock(std::string("\x00\xFF", 2));
                                }
                                c.instrument().memories[0].assign(c.command().block->begin(),
                                                                  c.command().block->end());
                            }});
        server_.start();
        // The device path exists only after start(), so the client opens it afterwards.
        line_ = std::make_unique<PtyClient>(server_.devicePath());
    }

    Engine engine_{*Preset::find("classic")};
    SerialServer server_{engine_};
    std::unique_ptr<PtyClient> line_;
};

TEST_F(SimSerial, ProbeIsAnsweredAbc) {
    EXPECT_TRUE(server_.devicePath().starts_with("/dev/pts/"));
    // sizeof counts the terminating NUL, so one byte is dropped.
    line_->write(std::string(kProbe, sizeof kProbe - 1));
    EXPECT_EQ(line_->read(3), "ABC");
}

TEST_F(SimSerial, CarriageReturnEndsCommandsAndRepliesEndAsConfigured) {
    line_->write("*OPC?\r");
    // Until COMM_RS232 changes it, a reply ends in "\r\n".
    EXPECT_EQ(line_->readUntil("\r\n"), "*OPC 1\r\n");
    line_->write(kSetUp);
    line_->write("CHDR OFF\r*IDN?\r");
    EXPECT_EQ(line_->readUntil("\n\r"), "VIREON,KA354,KA35400217,9.2.0\n\r");
    // After EI is changed, the reply ending set by kSetUp still applies.
    line_->write("COMM_RS232 EI,10\r*OPC?\r\n");
    EXPECT_EQ(line_->readUntil("\n\r"), "1\n\r");
}

TEST_F(SimSerial, BinaryPayloadsTravelAsHexText) {
    line_->write("CHDR OFF\rTBLK?\r");
    // The two bytes 0x00 and 0xFF travel as four hex characters, and the 9-digit length field
    // counts those characters: 4.
    EXPECT_EQ(line_->readUntil("\r\n"), "#900000000400FF\r\n");
    // The length field counts 6 characters, "A0B1C2", which arrive in memory 0 as 3 bytes.
    line_->write("TBLK #9000000006A0B1C2");
    // The NUL after the carriage return needs an explicit length, and the line keeps answering
    // after it.
    line_->write(std::string("\r\0", 2));
    line_->write("*OPC?\r");
    EXPECT_EQ(line_->readUntil("\r\n"), "1\r\n");
    EXPECT_EQ(engine_.snapshot().memories[0], (std::vector<std::uint8_t>{0xA0, 0xB1, 0xC2}));
}

TEST_F(SimSerial, EscapesSetRemoteLocalHandshakeAndClear) {
    line_->write("\x1B[\x1BR\x1B[\x1B)*OPC?\r");
    line_->readUntil("\r\n");
    Instrument state = engine_.snapshot();
    EXPECT_TRUE(state.remote);
    EXPECT_FALSE(state.rs232.hardwareHandshake);
    // The escape sequence cuts "*ID", which the test expects to count as one device clear, so only
    // *OPC? answers.
    line_->write(
        "*ID\x1B"
        "C\x1B[\x1BL\x1B[\x1B(*OPC?\r");
    EXPECT_EQ(line_->readUntil("\r\n"), "*OPC 1\r\n") << "the clear dropped the half command";
    state = engine_.snapshot();
    EXPECT_FALSE(state.remote);
    EXPECT_TRUE(state.rs232.hardwareHandshake);
    EXPECT_EQ(state.deviceClears, 1);
}

TEST_F(SimSerial, GarbageIsACommandErrorAndTheLineStaysUp) {
    // The test expects these non-text bytes to produce a command error without closing the line;
    // *OPC? still answers, and CMR? then reads 2.
    line_->write("\x80\xFE\xFF\x01\r\x1B\x7F*OPC?\r");
    EXPECT_EQ(line_->readUntil("\r\n"), "*OPC 1\r\n");
    line_->write("CMR?\r");
    EXPECT_EQ(line_->readUntil("\r\n"), "CMR 2\r\n");
}

TEST_F(SimSerial, ServiceRequestIsAnnouncedWithTheConfiguredText) {
    line_->write(kSetUp);
    line_->write("*SRE 1;INE 1;*TRG\r");
    // kSetUp set the announcement text, which arrives unasked after the trigger.
    EXPECT_EQ(line_->read(3), "SRQ");
}

TEST_F(SimSerial, FaultDelayHoldsTheReplyBackUntilCleared) {
    Faults faults;
    // A 60-second delay holds back the *IDN? reply, and the escape that follows is expected to
    // drop it, while the probe is still answered at once.
    faults.replyDelayMs = 60000;
    server_.setFaults(faults);
    line_->write("*IDN?\r");
    line_->write(
        "\x1B"
        "C");
    line_->write(std::string(kProbe, sizeof kProbe - 1));
    EXPECT_EQ(line_->read(3), "ABC");
    server_.setFaults({});
    line_->write("*OPC?\r");
    EXPECT_EQ(line_->readUntil("\r\n"), "*OPC 1\r\n") << "the held-back reply was dropped";
}

}  // namespace
}  // namespace corvix::sim
