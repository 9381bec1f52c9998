// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "comm/CommandFormat.h"
#include "comm/NetworkLink.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

using corvix::test::NetworkInstrument;
using corvix::test::TestContext;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace corvix {
namespace {

// Collects the three values of GetStatus into one LinkStatus.
LinkStatus statusOf(NetworkLink& link) {
    LinkStatus status;
    link.GetStatus(status.status, status.error, status.count);
    return status;
}

// A failed write gives a marker text that no instrument reply equals, so a test can tell it from
// an empty reply.
std::string query(NetworkLink& link, const std::string& command, int capacity = 255) {
    if (!link.WriteString(command)) {
        return "<write failed>";
    }
    return link.ReadReply(capacity);
}

// A message longer than the longest command goes out as commands that leave it open, and
// the last one ends it.
int writeLongMessage(NetworkLink& link, const std::string& message) {
    size_t at = 0;
    // Cuts pieces of kLongestCommand while more than that remains, so the last piece is never
    // empty: with a limit of 100, 250 characters go out as 100 and 100 left open, then 50 that end
    // the message, and exactly 200 as 100 left open, then 100.
    for (; message.size() - at > kLongestCommand; at += kLongestCommand) {
        if (!link.WriteStringNOEOI(message.substr(at, kLongestCommand))) {
            return 0;
        }
    }
    return link.WriteString(message.substr(at));
}

// A port on which nothing listens.
int closedPort() {
    // Binding to port 0 makes the system pick a free loopback port; reading it back and closing
    // the socket leaves a port on which nothing listens.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class NetworkLinkTest : public testing::Test {
protected:
    TestContext context;
};

// The address text comes back unchanged while the number address stays 0. The link connects only
// on its first write, and a fully read reply sets kEnd.
TEST_F(NetworkLinkTest, QueriesTheInstrumentAndKeepsTheAddressText) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    EXPECT_EQ(link.GetAddressString(), instrument.address());
    EXPECT_EQ(link.GetAddress(), 0);
    EXPECT_FALSE(link.isConnected()) << "the connection is opened by the first operation";
    EXPECT_THAT(query(link, "*IDN?"), HasSubstr("VIREON"));
    EXPECT_TRUE(statusOf(link).status & status::kEnd);
    EXPECT_EQ(link.WaitForOPC(), 1);
    EXPECT_THAT(instrument.engine.commandLog(), ElementsAre("*IDN?", "*OPC?"));
    EXPECT_TRUE(context.ui.messages.empty());
}

// Numbers start at 1, and only a message that ends moves them on. The loop sends 254 more
// messages, numbered 2 to 255, so the next one is 1 again, and DeviceClear does not reset the
// count.
TEST_F(NetworkLinkTest, SequenceNumbersAdvancePerMessageAndWrapToOne) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    EXPECT_EQ(link.nextSequence(), 1);
    link.WriteStringNOEOI("CHDR ");
    EXPECT_EQ(link.nextSequence(), 1) << "a block without end of message keeps its number";
    link.WriteString("OFF");
    EXPECT_EQ(link.nextSequence(), 2);
    link.DeviceClear();
    EXPECT_EQ(link.nextSequence(), 2) << "reconnecting does not restart the numbering";
    for (int i = 2; i <= 255; ++i) {
        ASSERT_TRUE(link.WriteString("*CLS"));
    }
    EXPECT_EQ(link.nextSequence(), 1);
    // Replies numbered 1 after 255 are not mistaken for stale ones.
    EXPECT_EQ(query(link, "CHDR?"), "OFF\n");
}

// Reading 8 bytes leaves kEnd clear, and the next read continues the same reply without a new
// header, so the two pieces join to the whole reply.
TEST_F(NetworkLinkTest, ALongReplyIsReadInPiecesWithoutANewHeader) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    std::string whole = query(link, "*IDN?");
    ASSERT_GT(whole.size(), 16u);
    link.WriteString("*IDN?");
    std::string first = link.ReadReply(8);
    EXPECT_EQ(first, whole.substr(0, 8));
    EXPECT_FALSE(statusOf(link).status & status::kEnd);
    EXPECT_EQ(link.ReadReply(255), whole.substr(8));
    EXPECT_TRUE(statusOf(link).status & status::kEnd);
}

// The unread rest of the first reply is dumped before CHDR? goes out, so the query still gets its
// own reply.
TEST_F(NetworkLinkTest, AnUnreadReplyIsDroppedBeforeTheNextCommand) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    link.WriteString("*IDN?");
    link.ReadReply(4);
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
    EXPECT_THAT(link.lastDiagnostic(), StartsWith("dumpData: Unread Response, dumping"));
}

// The fault cuts the first reply short. After 4 bytes were read the next command still reaches the
// instrument, and the engine's log shows both commands once each.
TEST_F(NetworkLinkTest, ACommandAfterAReplyWhoseRestNeverCameGoesOutOnANewConnection) {
    sim::NetworkOptions options;
    options.faults.cutReplies = 1;
    NetworkInstrument instrument("classic", options);
    NetworkLink link(instrument.address());
    link.SetTimeout(0.5f);
    ASSERT_EQ(link.WriteString("*IDN?"), 1);
    EXPECT_EQ(link.ReadReply(4), "*IDN");
    EXPECT_EQ(link.WriteString("CHDR?"), 1);
    EXPECT_TRUE(link.isConnected());
    EXPECT_THAT(link.ReadReply(255), HasSubstr("SHORT"));
    EXPECT_EQ(instrument.server.clientsServed(), 1) << "the first connection was given up";
    EXPECT_THAT(instrument.engine.commandLog(), ElementsAre("*IDN?", "CHDR?"));
}

// Each real reply follows a stale one numbered as the message before it. 300 messages pass the
// wrap, where a stale 255 comes before the reply numbered 1.
TEST_F(NetworkLinkTest, StaleRepliesAreDiscardedAtEveryNumberAndAcrossTheWrap) {
    sim::NetworkOptions options;
    options.faults.staleReplies = true;
    NetworkInstrument instrument("classic", options);
    NetworkLink link(instrument.address());
    // Every reply is preceded by one numbered as the message before it: 255 before 1.
    for (int message = 1; message <= 300; ++message) {
        ASSERT_THAT(query(link, "CHDR?"), HasSubstr("SHORT")) << "message " << message;
    }
    EXPECT_THAT(link.lastDiagnostic(), StartsWith("dumpData: Unread Response, dumping"));
}

// The request blocks carry no reply bytes, so the query still reads the plain reply; the
// kRequestService bit they set is what WaitForSRQ reports at once.
TEST_F(NetworkLinkTest, ServiceRequestBlocksSetTheRequestBitAndAddNoBytes) {
    sim::NetworkOptions options;
    options.faults.serviceRequestBlocks = true;
    NetworkInstrument instrument("classic", options);
    NetworkLink link(instrument.address());
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
    EXPECT_TRUE(statusOf(link).status & status::kRequestService);
    EXPECT_EQ(link.WaitForSRQ(0.2f), 1) << "the request seen by the last read is reported";
}

// The poll is tried with numbered and unnumbered replies. The status byte starts at 0xFFFF so a
// poll that leaves it untouched fails the comparison.
TEST_F(NetworkLinkTest, BothSerialPollsReadTheStatusByte) {
    for (bool numbered : {true, false}) {
        sim::NetworkOptions options;
        options.numberedReplies = numbered;
        NetworkInstrument instrument("classic", options);
        NetworkLink link(instrument.address());
        uint8_t expected = instrument.engine.serialPoll();
        // The instrument's replies tell the link whether it numbers them, which decides how the
        // poll is done.
        query(link, "CHDR?");  // tells the link whether the instrument numbers its replies
        uint16_t statusByte = 0xFFFF;
        ASSERT_EQ(link.serialPoll(statusByte), 1) << numbered;
        EXPECT_EQ(statusByte, expected) << numbered;
        EXPECT_EQ(statusOf(link).status, numbered ? 0 : status::kComplete);
        EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"))
            << "the link still works after a poll";
    }
}

// An invalid header and a connection closed after 4 bytes both give an empty reply with the two
// top status bits set. Once the faults are cleared, the next query works on a new connection.
TEST_F(NetworkLinkTest, ABrokenReplyFailsTheReadAndTheNextOperationReconnects) {
    struct Case {
        const char* name;
        sim::Faults faults;
        const char* diagnostic;
    };
    sim::Faults invalid;
    invalid.invalidHeaders = 1;
    sim::Faults closing;
    closing.closeAfterBytes = 4;
    for (const Case& c : {Case{"invalid header", invalid, "Invalid Header!\n"},
                          Case{"closed mid-header", closing, ""}}) {
        sim::NetworkOptions options;
        options.faults = c.faults;
        NetworkInstrument instrument("classic", options);
        NetworkLink link(instrument.address());
        link.SetTimeout(2.0f);
        EXPECT_EQ(query(link, "CHDR?"), "") << c.name;
        EXPECT_EQ(statusOf(link).status & 0xC000, 0xC000) << c.name;
        if (*c.diagnostic) {
            EXPECT_EQ(link.lastDiagnostic(), c.diagnostic) << c.name;
        }
        instrument.server.setFaults({});
        EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT")) << c.name;
    }
}

// *CLS has no reply, so the read ends after 0.2 s with 0 bytes and an empty string, but the
// connection stays open for the next query.
TEST_F(NetworkLinkTest, AnUnansweredReadTimesOut) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    link.SetTimeout(0.2f);
    EXPECT_EQ(link.GetTimeout(), 0.2f);
    link.WriteString("*CLS");
    char buffer[80];
    EXPECT_EQ(link.ReadString(buffer, 79), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(statusOf(link).status & 0xC000, 0xC000);
    EXPECT_TRUE(link.isConnected()) << "a time-out keeps the connection";
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
}

// At two bytes a second each byte arrives well within 2 s, so the test passes only if the 2 s
// limit covers the whole read rather than each byte.
TEST_F(NetworkLinkTest, AReplyThatTricklesInTimesOutWithTheOperation) {
    sim::NetworkOptions options;
    options.faults.trickleMs = 500;  // two bytes a second
    NetworkInstrument instrument("classic", options);
    NetworkLink link(instrument.address());
    link.SetTimeout(2.0f);
    ASSERT_EQ(link.WriteString("*IDN?"), 1);
    const auto start = std::chrono::steady_clock::now();
    char buffer[256];
    EXPECT_EQ(link.ReadString(buffer, 255), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(statusOf(link).status & 0xC000, 0xC000);
    // The whole reply would take about 20 s: each byte's own wait would never run out.
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(NetworkLinkTest, ConnectionFailuresReportTheirCodes) {
    struct Case {
        std::string host;
        int error;
        const char* diagnostic;
    };
    // A refused connection and an unknown host name both give kConnection, while the broadcast
    // address is refused as a bad address. Each failure leaves kError as the only status bit, and
    // a read afterwards gives an empty reply.
    for (const Case& c :
         {Case{"127.0.0.1:" + std::to_string(closedPort()), linkerror::kConnection,
               "socket() failed, error code = "},
          Case{"255.255.255.255", linkerror::kBadAddress, "Bad server address"},
          Case{"no-such-host.invalid", linkerror::kConnection, "socket() failed, error code = "}}) {
        NetworkLink link(c.host);
        EXPECT_EQ(link.WriteString("*IDN?"), 0) << c.host;
        LinkStatus status = statusOf(link);
        EXPECT_EQ(status.status, status::kError) << c.host;
        EXPECT_EQ(status.error, c.error) << c.host;
        EXPECT_THAT(link.lastDiagnostic(), StartsWith(c.diagnostic)) << c.host;
        EXPECT_EQ(link.ReadReply(10), "") << c.host;
    }
}

// "127.1.1" has only three parts, so the link must not parse it as numbers, and the diagnostic
// never mentions sscanf.
TEST_F(NetworkLinkTest, ThreeNumbersAreAHostNameNotAnAddress) {
    NetworkLink threeParts("127.1.1");
    EXPECT_EQ(threeParts.WriteString("*IDN?"), 0);
    EXPECT_THAT(threeParts.lastDiagnostic(), Not(HasSubstr("sscanf")));
}

TEST_F(NetworkLinkTest, SmallBlocksGoOutWithTheirHeaderInOneSend) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    link.WriteString("*CLS");
    // Each text is "*CLS;" padded with spaces to the wanted length. 8191 bytes go out in one send
    // with their header and 8192 need two, and the count reports the full length either way.
    for (auto [length, calls] : {std::pair{8191, 1L}, std::pair{8192, 2L}}) {
        std::string text = "*CLS;" + std::string(static_cast<size_t>(length) - 5, ' ');
        long before = link.sendCalls();
        ASSERT_TRUE(link.WriteString(text));
        EXPECT_EQ(link.sendCalls() - before, calls) << length;
        EXPECT_EQ(statusOf(link).count, length);
    }
}

TEST_F(NetworkLinkTest, ABinaryReadReportsProgressAndCanBeCancelled) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    std::vector<int> reports;
    // Keeps each reported count of bytes done; returning 0 lets the read go on.
    link.SetProgressCallback([&reports](int done, int) {
        reports.push_back(done);
        return 0;
    });
    // A long reply: the identification many times over.
    std::string command;
    // 9000 "*IDN?;" less the last semicolon is 53999 characters, more than one command can hold,
    // so writeLongMessage splits it, and the reply is many identifications long.
    for (int i = 0; i < 9000; ++i) {
        command += "*IDN?;";
    }
    command.pop_back();
    ASSERT_TRUE(writeLongMessage(link, command));
    std::vector<uint8_t> buffer(1 << 20);
    int count = link.ReadBinary(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_GT(count, 256 * 1024);
    EXPECT_FALSE(reports.empty());
    // The first report comes once 256 KiB have been read.
    EXPECT_EQ(reports.front(), 256 * 1024);

    // Returning nonzero cancels the read, which then gives 0 bytes and sets kError.
    link.SetProgressCallback([](int, int) { return 1; });
    ASSERT_TRUE(writeLongMessage(link, command));
    EXPECT_EQ(link.ReadBinary(buffer.data(), static_cast<int>(buffer.size())), 0);
    EXPECT_TRUE(statusOf(link).status & status::kError);
    link.SetProgressCallback(nullptr);
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"))
        << "the rest of the cancelled reply is dropped";
    ASSERT_TRUE(writeLongMessage(link, command));
    EXPECT_EQ(link.ReadBinary(buffer.data(), static_cast<int>(buffer.size())), count)
        << "without a callback the read runs to the end of the message";
}

// Remote and GoToLocal change the instrument's remote state, seen after a query. DeviceClear makes
// the link connect again, so the served client count grows.
TEST_F(NetworkLinkTest, RemoteLocalAndClearReachTheInstrument) {
    NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    ASSERT_EQ(link.Remote(), 1);
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
    EXPECT_TRUE(instrument.engine.snapshot().remote);
    ASSERT_EQ(link.GoToLocal(), 1);
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
    EXPECT_FALSE(instrument.engine.snapshot().remote);
    int served = instrument.server.clientsServed();
    link.DeviceClear();
    EXPECT_THAT(query(link, "CHDR?"), HasSubstr("SHORT"));
    EXPECT_GT(instrument.server.clientsServed(), served);
}

// Before the test sets a dialog address EditAddress returns 0 and keeps the old host. After that
// it returns 1, takes the new host, and the link queries the instrument there.
TEST_F(NetworkLinkTest, EditAddressTakesTheDialogsHost) {
    NetworkInstrument instrument;
    NetworkLink link("192.0.2.1");
    EXPECT_EQ(link.EditAddress(), 0);
    EXPECT_EQ(link.GetAddressString(), "192.0.2.1");
    context.ui.networkAddress = instrument.address();
    EXPECT_EQ(link.EditAddress(), 1);
    EXPECT_EQ(link.GetAddressString(), instrument.address());
    EXPECT_THAT(query(link, "*IDN?"), HasSubstr("VIREON"));
}

}  // namespace
}  // namespace corvix
