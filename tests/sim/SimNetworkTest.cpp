// SPDX-License-Identifier: MIT
#include "engine/Engine.h"
#include "net/NetworkServer.h"
#include "sim/RawTcpClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvix::sim {
namespace {

using test::RawTcpClient;
using test::WireBlock;

// Drives a NetworkServer over real TCP with RawTcpClient, checking the block framing of replies,
// how header flag bits reach the Engine, how the server handles malformed input, and each fault
// option. Each test starts the server on a system-chosen port, connects one or more clients, and
// checks the replies against the engine's command log or snapshot. kEnd is kMore with bit 0x01
// added; the interleave test reads bit 0x01 as the last block of a message. The other constants
// are single bits that requests OR onto kMore.
constexpr std::uint8_t kEnd = 0x81;
constexpr std::uint8_t kMore = 0x80;
constexpr std::uint8_t kRemote = 0x40;
constexpr std::uint8_t kClear = 0x10;
constexpr std::uint8_t kServiceRequest = 0x08;
constexpr std::uint8_t kPoll = 0x04;
constexpr char kIdentity[] = "*IDN VIREON,KA354,KA35400217,9.2.0\n";

class SimNetwork : public ::testing::Test {
protected:
    void serve(NetworkOptions options = {}) {
        // Any port the caller set is replaced by 0 so the system picks a free one; connect() reads
        // the real port back through server_->port(), so serve() must run before connect().
        options.port = 0;
        server_ = std::make_unique<NetworkServer>(engine_, options);
        server_->start();
    }
    std::unique_ptr<RawTcpClient> connect() {
        return std::make_unique<RawTcpClient>(server_->port());
    }

    // The preset lookup is dereferenced unchecked, so "classic" must exist; server_ is declared
    // after engine_ and is therefore destroyed before it.
    Engine engine_{*Preset::find("classic")};
    std::unique_ptr<NetworkServer> server_;
};

TEST_F(SimNetwork, RepliesCarryTheRequestSequenceAndEnd) {
    serve();
    auto client = connect();
    // The request carries sequence 7, and with numbered replies (the default) the reply block
    // echoes it.
    client->sendMessage(7, "*IDN?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->flags, kEnd);
    EXPECT_EQ(reply->version, 1);
    EXPECT_EQ(reply->sequence, 7);
    // The reply keeps the "*IDN " header prefix because headers are on by default; the join test
    // turns them off with CHDR OFF and gets the bare text.
    EXPECT_EQ(reply->data, kIdentity);
}

TEST_F(SimNetwork, UnnumberedRepliesCarrySequenceZero) {
    NetworkOptions options;
    // With numbered replies off, the reply carries sequence 0 even though the request used 9.
    options.numberedReplies = false;
    serve(options);
    auto client = connect();
    client->sendMessage(9, "*OPC?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 0);
    EXPECT_EQ(reply->data, "*OPC 1\n");
}

TEST_F(SimNetwork, BlocksWithoutEndJoinIntoOneMessage) {
    serve();
    auto client = connect();
    // All three blocks share sequence 3. Only the kEnd block completes the message, so the pieces,
    // the empty one included, join into "CHDR OFF;*IDN?", which the command log shows ran once.
    client->sendBlock(kMore, 3, "CHDR OFF;*I");
    client->sendBlock(kMore, 3, "");
    client->sendBlock(kEnd, 3, "DN?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "VIREON,KA354,KA35400217,9.2.0\n");
    EXPECT_EQ(engine_.commandLog(), std::vector<std::string>{"CHDR OFF;*IDN?"});
}

TEST_F(SimNetwork, RemoteFlagAndDeviceClearReachTheInstrument) {
    serve();
    auto client = connect();
    // The kPoll bit makes the server answer this empty block, and that answer is read here so the
    // later read gets the *OPC? reply instead.
    client->sendBlock(kMore | kRemote | kPoll, 1, "");
    ASSERT_TRUE(client->readBlock());
    EXPECT_TRUE(engine_.snapshot().remote);
    client->sendBlock(kMore | kRemote, 2, "*IDN");
    // The clear arrives while "*IDN" from sequence 2 is still unfinished, so that text is dropped
    // and only *OPC? produces a reply.
    client->sendBlock(kMore | kRemote | kClear, 2, "");
    client->sendMessage(3, "*OPC?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "*OPC 1\n") << "the clear threw the unfinished message away";
    const Instrument state = engine_.snapshot();
    EXPECT_EQ(state.deviceClears, 1);
    EXPECT_FALSE(state.remote) << "a header without the flag means local";
}

// A command error sets the event summary bit of the status byte without a service request.
TEST_F(SimNetwork, SerialPollBlockAndUrgentPollReturnTheStatusByte) {
    serve();
    auto client = connect();
    // Neither command is a query, so no reply comes for sequence 1; the failing NO_SUCH leaves
    // status byte 0x20 for the poll to report.
    client->sendMessage(1, "*ESE 32;NO_SUCH");
    // An empty poll block is answered with one block that echoes sequence 2, is flagged kEnd and
    // holds only the status byte.
    client->sendBlock(kMore | kPoll, 2, "");
    const auto polled = client->readBlock();
    ASSERT_TRUE(polled);
    EXPECT_EQ(polled->flags, kEnd);
    EXPECT_EQ(polled->sequence, 2);
    EXPECT_EQ(polled->data, "\x20");
    // An urgent 'S' asks for the same status byte out of band and gets the same value as the poll
    // block.
    client->sendUrgent('S');
    EXPECT_EQ(client->readUrgent(), '\x20');
}

TEST_F(SimNetwork, ServiceRequestIsAnnouncedInABlock) {
    serve();
    auto client = connect();
    // The trigger raises a service request that the server pushes unasked, as a block with
    // kServiceRequest set and data "1"; the urgent poll afterwards reads 0x41.
    client->sendMessage(1, "*SRE 1;INE 1;*TRG");
    const auto block = client->readBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->flags & kServiceRequest, kServiceRequest);
    EXPECT_EQ(block->data, "1");
    client->sendUrgent('S');
    EXPECT_EQ(client->readUrgent(), '\x41');
}

// Labels a raw byte string that a fresh client sends as its first input, so a failure names the
// case.
struct BadStart {
    const char* what;
    std::string bytes;
};

TEST_F(SimNetwork, BadInputDropsTheClientAndTheNextOneIsServed) {
    serve();
    // Each string gets an explicit length because the bytes contain zeros that would otherwise end
    // the C string early.
    const BadStart cases[] = {
        {"data flag missing", std::string("\x01\x01\x01\x00\x00\x00\x00\x01X", 9)},
        {"version 2", std::string("\x81\x02\x01\x00\x00\x00\x00\x01X", 9)},
        {"length beyond any message", std::string("\x81\x01\x01\x00\xFF\xFF\xFF\xFF", 8)},
        {"block longer than announced", std::string("\x81\x01\x01\x00\x00\x00\x00\x02"
                                                    "CHDR?;*IDN?",
                                                    19)},
    };
    // Each bad case uses its own connection, which the server closes; the clients after the loop
    // show that a dropped client does not stop the server.
    for (const BadStart& c : cases) {
        auto client = connect();
        client->sendRaw(c.bytes);
        EXPECT_TRUE(client->closedByPeer()) << c.what;
    }
    {
        // This client announces more data than it sends and then disconnects as the scope ends,
        // leaving the server with a partial message it must not run.
        auto halfSent = connect();
        halfSent->sendRaw(
            std::string("\x81\x01\x01\x00\x00\x00\x00\x64"
                        "*IDN?",
                        13));
    }
    auto client = connect();
    client->sendMessage(1, "*IDN?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, kIdentity);
    EXPECT_EQ(engine_.commandLog().back(), "*IDN?") << "the half-sent message never ran";
}

TEST_F(SimNetwork, ClientsAreServedOneAfterAnother) {
    serve();
    // Clients connect strictly one after another, each waiting for its reply, and the echoed
    // sequences 1 to 3 show that each one was served.
    for (std::uint8_t sequence = 1; sequence <= 3; ++sequence) {
        auto client = connect();
        client->sendMessage(sequence, "*OPC?");
        const auto reply = client->readBlock();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->sequence, sequence);
    }
}

TEST_F(SimNetwork, FaultCloseAfterBytes) {
    NetworkOptions options;
    // The server sends 12 bytes and then closes. With the 8-byte header read in the cut-reply
    // test, that is the header plus 4 data bytes.
    options.faults.closeAfterBytes = 12;
    serve(options);
    auto client = connect();
    client->sendMessage(1, "*IDN?");
    EXPECT_EQ(client->readBytes(100).size(), 12u);
    EXPECT_TRUE(client->closedByPeer());
    auto next = connect();
    next->sendMessage(1, "*OPC?");
    // The byte count starts again for every new connection, so the second client also gets exactly
    // 12 bytes.
    EXPECT_EQ(next->readBytes(100).size(), 12u) << "each connection gets its allowance";
}

// A held-back reply is still pending when the clear arrives, so the clear drops it.
TEST_F(SimNetwork, FaultDelayHoldsTheReplyBack) {
    NetworkOptions options;
    // A 60-second delay outlasts the test, so the replies to sequences 1 and 2 are still held when
    // the clear arrives. The reply to sequence 3 is therefore the first one read, and CHDR OFF
    // reduces it to "1\n".
    options.faults.replyDelayMs = 60000;
    serve(options);
    auto client = connect();
    client->sendMessage(1, "*IDN?");
    client->sendMessage(2, "*OPC?");
    client->sendBlock(kMore | kClear, 3, "");
    server_->setFaults({});
    client->sendMessage(3, "CHDR OFF;*OPC?");
    const auto reply = client->readBlock();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 3);
    EXPECT_EQ(reply->data, "1\n");
}

TEST_F(SimNetwork, FaultStaleReplyPrecedesTheRealOne) {
    NetworkOptions options;
    // Before each real reply the server sends an extra complete block whose sequence is one less,
    // here 4 for request 5.
    options.faults.staleReplies = true;
    serve(options);
    auto client = connect();
    client->sendMessage(5, "*OPC?");
    const auto stale = client->readBlock();
    const auto real = client->readBlock();
    ASSERT_TRUE(stale && real);
    EXPECT_EQ(stale->sequence, 4);
    EXPECT_EQ(stale->flags, kEnd);
    EXPECT_EQ(real->sequence, 5);
    EXPECT_EQ(real->data, "*OPC 1\n");
}

TEST_F(SimNetwork, FaultInvalidHeaderOnTheNextReplies) {
    NetworkOptions options;
    // The count of 1 spoils only the first reply: it lacks bit 0x80 and has a version other than
    // 1. The next reply is normal again.
    options.faults.invalidHeaders = 1;
    serve(options);
    auto client = connect();
    client->sendMessage(1, "*OPC?");
    const auto bad = client->readBlock();
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->flags & 0x80, 0);
    EXPECT_NE(bad->version, 1);
    client->sendMessage(2, "*OPC?");
    const auto good = client->readBlock();
    ASSERT_TRUE(good);
    EXPECT_EQ(good->flags, kEnd);
    EXPECT_EQ(good->version, 1);
}

TEST_F(SimNetwork, FaultCutReplyDeclaresMoreThanItSendsAndKeepsTheConnection) {
    NetworkOptions options;
    // The cut reply announces the full length, 7 for "*OPC 1\n", in header byte 7 but sends only 3
    // of those bytes. readBytes waits 300 ms for more, and the connection stays open.
    options.faults.cutReplies = 1;
    serve(options);
    auto client = connect();
    client->sendMessage(1, "*OPC?");
    const std::string header = client->readBytes(8);
    ASSERT_EQ(header.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(header[7]), std::string_view("*OPC 1\n").size());
    EXPECT_EQ(client->readBytes(8, 300), "*OP") << "half of the data, then nothing";
    EXPECT_FALSE(client->closedByPeer(100));
}

TEST_F(SimNetwork, FaultServiceRequestBlocksInterleaveTheReply) {
    NetworkOptions options;
    // The server slips service-request blocks carrying "1" in among the reply blocks. The loop
    // skips them, joins the rest until a block with bit 0x01 arrives, and expects two such blocks
    // around the full identity.
    options.faults.serviceRequestBlocks = true;
    serve(options);
    auto client = connect();
    client->sendMessage(1, "*IDN?");
    std::string data;
    int requests = 0;
    while (true) {
        const auto block = client->readBlock();
        ASSERT_TRUE(block);
        if ((block->flags & kServiceRequest) != 0) {
            EXPECT_EQ(block->data, "1");
            ++requests;
            continue;
        }
        data += block->data;
        if ((block->flags & 0x01) != 0) {
            break;
        }
    }
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(data, kIdentity);
}

}  // namespace
}  // namespace corvix::sim
