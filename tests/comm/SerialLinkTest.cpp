// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/PtyPeer.h"
#include "comm/SerialLink.h"
#include "shell/Strings.h"
#include "support/TestContext.h"

using corvix::test::PtyPeer;
using corvix::test::TestContext;
using testing::ElementsAre;
using testing::Pair;

namespace corvix {
namespace {

// Short enough that reads which must time out keep the suite quick.
constexpr float kShortTimeout = 0.05f;

// Each int is cast to char, so NUL and bytes such as 0xFF can appear in the string.
std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// The frame Init writes with hardware handshake. The XON/XOFF frame expected in
// InitAnnouncesXonXoffAndDropsWhatWasQueued differs only in the character after the second escape.
const std::string kInitHardware = "\x1b[\x1b(COMM_RS232 EI,13,EO,'\\n\\r',SRQ,\"SRQ\"\r";

class SerialLinkTest : public testing::Test {
protected:
    // The '#' fill marks bytes ReadString left unwritten. The returned string ends at the first
    // NUL, which gives the reply the link terminated.
    std::string readString(SerialLink& link, int capacity, int* result = nullptr) {
        std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '#');
        int got = link.ReadString(buffer.data(), capacity);
        if (result) {
            *result = got;
        }
        return buffer.data();
    }
    // Outputs start at -1 so any value GetStatus fails to set shows up. Status and error must be
    // 0, and the result is the byte count of the last transfer.
    int count(SerialLink& link) {
        int status = -1, error = -1, moved = -1;
        EXPECT_EQ(link.GetStatus(status, error, moved), 1);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(error, 0);
        return moved;
    }

    TestContext context;
    PtyPeer peer;
};

// onDevice defaults to speed. Only the 14400 case differs: it expects B38400 in the translated
// struct and CBAUDEX read back from the device.
struct LineCase {
    const char* settings;
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;  // PARENB and PARODD as set
    bool twoStopBits;
    bool xonXoff;
    speed_t onDevice = speed;  // CBAUDEX: the device holds a speed of its own
};

class SerialLineSettingsTest : public SerialLinkTest,
                               public testing::WithParamInterface<LineCase> {};

// Translation alone, with no port. INPCK must follow parity, CRTSCTS must be set exactly when
// XON/XOFF is off, and XON/XOFF needs both IXON and IXOFF.
TEST_P(SerialLineSettingsTest, TranslateToTermios) {
    const LineCase& c = GetParam();
    termios line{};
    ASSERT_TRUE(SerialPort::applyLineSettings(line, SerialSettings::parse(c.settings)));
    EXPECT_EQ(cfgetospeed(&line), c.speed);
    EXPECT_EQ(cfgetispeed(&line), c.speed);
    EXPECT_EQ(line.c_cflag & CSIZE, c.size);
    EXPECT_EQ(line.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ((line.c_iflag & INPCK) != 0, c.parity != 0);
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, !c.xonXoff);
    EXPECT_EQ((line.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
    EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw bytes, no line editing";
    EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR), 0u) << "line ends arrive unchanged";
}

// Settings are read back from the terminal end after the link opened it, so this checks what
// tcsetattr really left on the device.
TEST_P(SerialLineSettingsTest, ReachTheDevice) {
    const LineCase& c = GetParam();
    SerialLink link(peer.path(), c.settings);
    ASSERT_GE(link.GetPortHandle(), 0);
    // A pseudo-terminal always carries 8 bits without parity; the rest it keeps.
    termios line = peer.lineSettings();
    EXPECT_EQ(cfgetospeed(&line), c.onDevice);
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, !c.xonXoff);
    EXPECT_EQ((line.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
}

// Empty text gives 19200,8,N,1 with hardware handshake. "1.5" stop bits expects CSTOPB set, the
// same as 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, SerialLineSettingsTest,
    testing::Values(LineCase{"", B19200, CS8, 0, false, false},
                    LineCase{"9600,7,E,2,x", B9600, CS7, PARENB, true, true},
                    LineCase{"4800,8,O,1.5", B4800, CS8, PARENB | PARODD, true, false},
                    LineCase{"110,7,N,1,X", B110, CS7, 0, false, true},
                    LineCase{"14400,5,N,1", B38400, CS5, 0, false, false, CBAUDEX}));

// Empty settings are stored back as the canonical default text. Because XON/XOFF is off, the
// hardware handshake is used.
TEST_F(SerialLinkTest, EmptySettingsBecomeTheDefaultsWithHardwareHandshake) {
    SerialLink link(peer.path(), "");
    EXPECT_EQ(link.busKind, kBusRs232);
    EXPECT_EQ(link.auxSettings, "19200,8,N,1");
    EXPECT_FALSE(link.settings().xonXoff);
    EXPECT_EQ(link.GetAddressString(), peer.path());
}

// A number n maps to /dev/ttyS(n-1), and a path passes through unchanged. Empty, "COM1" and "0"
// map to nothing. A profile entry Ports/COM2 then redirects port "2" to the pty, and WriteString
// appends CR, giving 5 bytes.
TEST_F(SerialLinkTest, PortNumbersAreFoundInTheProfile) {
    for (auto [port, path] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1", "/dev/ttyS0"},
             {"4", "/dev/ttyS3"},
             {"/dev/ttyUSB0", "/dev/ttyUSB0"},
             {"", ""},
             {"COM1", ""},
             {"0", ""}}) {
        EXPECT_EQ(SerialLink::devicePathFor(port), path) << port;
    }
    context.profile.setString("Ports", "COM2", peer.path());
    SerialLink link("2", "");
    EXPECT_EQ(link.GetAddress(), 2);
    EXPECT_GE(link.GetPortHandle(), 0);
    EXPECT_EQ(link.WriteString("*CLS"), 1);
    EXPECT_EQ(peer.receive(5), "*CLS\r");
}

// While the first link holds the pty, a second open fails with -1. Once the first is destroyed,
// the port opens again.
TEST_F(SerialLinkTest, ThePortIsHeldExclusively) {
    auto first = std::make_unique<SerialLink>(peer.path(), "");
    ASSERT_GE(first->GetPortHandle(), 0);
    SerialLink second(peer.path(), "");
    EXPECT_EQ(second.GetPortHandle(), -1);
    first.reset();
    SerialLink third(peer.path(), "");
    EXPECT_GE(third.GetPortHandle(), 0);
}

// port is a function because the pty path and the data folder exist only once the fixture is
// built.
struct UnusablePort {
    const char* name;
    std::function<std::string(const PtyPeer&, const TestContext&)> port;
    const char* settings;
};

class SerialUnusablePortTest : public SerialLinkTest,
                               public testing::WithParamInterface<UnusablePort> {};

// Every transfer returns 0 and ReadString writes an empty string. DeviceClear returns nothing, so
// the only check on it is that no UI message was raised.
TEST_P(SerialUnusablePortTest, FailsEveryTransferQuietly) {
    SerialLink link(GetParam().port(peer, context), GetParam().settings);
    link.SetTimeout(kShortTimeout);
    const uint8_t bytes[] = {1, 2};
    uint8_t in[4] = {};
    EXPECT_EQ(link.GetPortHandle(), -1);
    EXPECT_EQ(link.Init(), 0);
    EXPECT_EQ(link.Remote(), 0);
    EXPECT_EQ(link.GoToLocal(), 0);
    EXPECT_EQ(link.WriteString("*IDN?"), 0);
    EXPECT_EQ(link.WriteBinary(bytes, 2), 0);
    EXPECT_EQ(link.ReadBinary(in, 4), 0);
    int result = -1;
    EXPECT_EQ(readString(link, 10, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(link.IsPresent(), 0);
    EXPECT_EQ(link.WaitForOPC(), 0);
    EXPECT_EQ(link.WaitForSRQ(0.3f), 0);
    link.DeviceClear();
    EXPECT_TRUE(context.ui.messages.empty());
}

// The last two cases open a working pty, so only their settings, 9 data bits or 0 baud, make the
// port unusable.
INSTANTIATE_TEST_SUITE_P(
    Ports, SerialUnusablePortTest,
    testing::Values(
        UnusablePort{"Missing", [](auto&, auto&) { return "/nonexistent/ttyS9"; }, ""},
        UnusablePort{"NotATerminal",
                     [](auto&, const TestContext& c) { return c.data.write("file", "x"); }, ""},
        UnusablePort{"NoPortText", [](auto&, auto&) { return ""; }, ""},
        UnusablePort{"NineDataBits", [](const PtyPeer& p, auto&) { return p.path(); }, "9600,9"},
        UnusablePort{"ZeroBaud", [](const PtyPeer& p, auto&) { return p.path(); }, "0,8"}),
    [](const auto& info) { return info.param.name; });

// count is what GetStatus reports after the operation. WriteBinary sends 5 bytes but counts the 3
// given, and WriteString counts its CR (6). Init counts the frame minus its 4-byte escape prefix.
struct WriteCase {
    const char* name;
    std::function<int(SerialLink&)> operation;
    std::string sent;
    int count;
};

class SerialWriteTest : public SerialLinkTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(SerialWriteTest, FramesTheBytes) {
    SerialLink link(peer.path(), "");
    EXPECT_EQ(GetParam().operation(link), 1);
    EXPECT_EQ(peer.receive(GetParam().sent.size()), GetParam().sent);
    EXPECT_EQ(count(link), GetParam().count);
}

const uint8_t kBinary[] = {0x01, 0xFF, 0x0D};

INSTANTIATE_TEST_SUITE_P(
    Operations, SerialWriteTest,
    testing::Values(
        WriteCase{"WriteString", [](SerialLink& l) { return l.WriteString("*IDN?"); }, "*IDN?\r",
                  6},
        WriteCase{"WriteStringNOEOI", [](SerialLink& l) { return l.WriteStringNOEOI("TRFL #9"); },
                  "TRFL #9", 7},
        WriteCase{"WriteBinary", [](SerialLink& l) { return l.WriteBinary(kBinary, 3); },
                  bytesOf({0x01, 0xFF, 0x0D, 0x0D, 0x00}), 3},
        WriteCase{"WriteBinaryNOEOI", [](SerialLink& l) { return l.WriteBinaryNOEOI(kBinary, 3); },
                  bytesOf({0x01, 0xFF, 0x0D}), 3},
        WriteCase{"Remote", [](SerialLink& l) { return l.Remote(); }, "\x1b[\x1bR", 4},
        WriteCase{"GoToLocal", [](SerialLink& l) { return l.GoToLocal(); }, "\x1b[\x1bL", 4},
        WriteCase{"GoToLocalAll", [](SerialLink& l) { return l.GoToLocalAll(); }, "\x1b[\x1bL", 4},
        WriteCase{"InitHardware", [](SerialLink& l) { return l.Init(); }, kInitHardware,
                  static_cast<int>(kInitHardware.size() - 4)}),
    [](const auto& info) { return info.param.name; });

// The stale reply is queued before Init (send waits for it), so reading "fresh" afterwards shows
// Init purged it.
TEST_F(SerialLinkTest, InitAnnouncesXonXoffAndDropsWhatWasQueued) {
    SerialLink link(peer.path(), "9600,8,N,1,x");
    link.SetTimeout(kShortTimeout);
    peer.send("stale reply\r");
    EXPECT_EQ(link.Init(), 1);
    EXPECT_EQ(peer.receive(kInitHardware.size()),
              "\x1b[\x1b)COMM_RS232 EI,13,EO,'\\n\\r',SRQ,\"SRQ\"\r");
    peer.send("fresh\r");
    EXPECT_EQ(readString(link, 79), "fresh");
}

struct PurgeCase {
    const char* name;
    std::function<int(SerialLink&)> operation;
};

class SerialPurgeTest : public SerialLinkTest, public testing::WithParamInterface<PurgeCase> {};

// An instrument that is behind with reading: the command written last still waits on the
// line when the operation purges, and must arrive all the same.
TEST_P(SerialPurgeTest, DropsWhatCameInAndKeepsWhatWasWritten) {
    // The 11 expected after the backlog are "CHDR SHORT" plus CR.
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    std::string backlog(6000, 'B');  // more than the far end takes in before it reads
    ASSERT_EQ(link.WriteStringNOEOI(backlog), 1);
    ASSERT_EQ(link.WriteString("CHDR SHORT"), 1);
    peer.send("stale reply\r");
    GetParam().operation(link);
    EXPECT_TRUE(peer.receive(backlog.size() + 11) == backlog + "CHDR SHORT\r");
    peer.send("fresh\r");
    EXPECT_EQ(readString(link, 79), "fresh");
}

INSTANTIATE_TEST_SUITE_P(Operations, SerialPurgeTest,
                         testing::Values(PurgeCase{"Init", [](SerialLink& l) { return l.Init(); }},
                                         PurgeCase{"IsPresent",
                                                   [](SerialLink& l) { return l.IsPresent(); }},
                                         PurgeCase{"DeviceClear",
                                                   [](SerialLink& l) {
                                                       // DeviceClear returns void, so 1 is returned to fit
                                                       // the int-returning signature. The result goes
                                                       // unchecked anyway.
                                                       l.DeviceClear();
                                                       return 1;
                                                   }}),
                         [](const auto& info) { return info.param.name; });

// The init frame is followed by an escape and 'C'. An empty queue afterwards shows "old\r" was
// purged.
TEST_F(SerialLinkTest, DeviceClearInitialisesPurgesAndSendsTheClearEscape) {
    SerialLink link(peer.path(), "");
    peer.send("old\r");
    link.DeviceClear();
    EXPECT_EQ(peer.receive(kInitHardware.size() + 2), kInitHardware +
                                                          "\x1b"
                                                          "C");
    EXPECT_EQ(peer.queued(), 0);
}

struct ReadCase {
    const char* name;
    std::string incoming;
    int capacity;
    std::vector<std::string> replies;  // one ReadString each
};

class SerialReadStringTest : public SerialLinkTest, public testing::WithParamInterface<ReadCase> {};

// Each read must report 1 and count only the reply's own bytes, for example "A\nB\n\r" gives "AB"
// with a count of 2. Dropped line feeds and the CR are not counted.
TEST_P(SerialReadStringTest, EndsAtCarriageReturnAndDropsLineFeeds) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    peer.send(GetParam().incoming);
    for (const std::string& expected : GetParam().replies) {
        int result = 0;
        EXPECT_EQ(readString(link, GetParam().capacity, &result), expected);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(count(link), static_cast<int>(expected.size()));
    }
}

// With capacity 3, "ABCDEF\r" yields "ABC" and then "DEF". "AB" with no CR still returns 1 once
// the timeout ends it.
INSTANTIATE_TEST_SUITE_P(
    Replies, SerialReadStringTest,
    testing::Values(ReadCase{"LineFeedsDropped", "A\nB\n\r", 79, {"AB"}},
                    ReadCase{"EmptyReply", "\r", 79, {""}},
                    ReadCase{"CapacityLeavesTheRest", "ABCDEF\r", 3, {"ABC", "DEF"}},
                    ReadCase{"TimeOutEndsAPartialReply", "AB", 79, {"AB"}},
                    ReadCase{"InstrumentEnding", "1\n\r2\n\r", 79, {"1", "2"}}),
    [](const auto& info) { return info.param.name; });

// The read stops at CR and leaves the LF queued, which queued() shows as 1. The next read discards
// that LF before "2".
TEST_F(SerialLinkTest, TheLineFeedAfterAReplyWaitsForTheNextRead) {
    SerialLink link(peer.path(), "");
    peer.send("1\r\n");
    EXPECT_EQ(readString(link, 79), "1");
    EXPECT_EQ(peer.queued(), 1);
    peer.send("2\r");
    EXPECT_EQ(readString(link, 79), "2");
    EXPECT_EQ(peer.queued(), 0);
}

// Both read kinds fail with nothing queued, and the byte count stays 0.
TEST_F(SerialLinkTest, AReadThatGetsNothingFails) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    int result = -1;
    EXPECT_EQ(readString(link, 79, &result), "");
    EXPECT_EQ(result, 0);
    char buffer[8] = {};
    EXPECT_EQ(link.ReadStringToLF(buffer, 7), 0);
    EXPECT_EQ(count(link), 0);
}

// After a timed-out read, the next WriteString drops "late" so "fresh" answers B?. After a read
// that succeeded, "unasked" queued before D? is kept and read.
TEST_F(SerialLinkTest, AReplyThatCameAfterItsReadGaveUpIsNotTakenForTheNextOne) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    ASSERT_EQ(link.WriteString("A?"), 1);
    EXPECT_EQ(peer.receive(3), "A?\r");
    int result = -1;
    readString(link, 79, &result);
    EXPECT_EQ(result, 0);
    peer.send("late\r");
    ASSERT_EQ(link.WriteString("B?"), 1);
    EXPECT_EQ(peer.receive(3), "B?\r");
    peer.send("fresh\r");
    EXPECT_EQ(readString(link, 79), "fresh");
    // Once answered in time, what waits is kept for the reader.
    ASSERT_EQ(link.WriteString("C?"), 1);
    peer.send("third\r");
    EXPECT_EQ(readString(link, 79), "third");
    peer.send("unasked\r");
    ASSERT_EQ(link.WriteString("D?"), 1);
    EXPECT_EQ(readString(link, 79), "unasked");
}

// i*7 runs through every byte value, including CR and NUL, so nothing must be treated as a
// terminator. The callback fires at each full 1024 bytes with total -1, and not at 3000.
TEST_F(SerialLinkTest, ReadBinaryReportsProgressEvery1024Bytes) {
    SerialLink link(peer.path(), "");
    std::vector<std::pair<int, int>> calls;
    link.SetProgressCallback([&](int done, int total) {
        calls.emplace_back(done, total);
        return 0;
    });
    std::string block(3000, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i * 7);
    }
    peer.send(block);
    std::vector<uint8_t> in(3000);
    EXPECT_EQ(link.ReadBinary(in.data(), 3000), 3000);
    EXPECT_EQ(std::string(in.begin(), in.end()), block);
    EXPECT_THAT(calls, ElementsAre(Pair(1024, -1), Pair(2048, -1)));
    EXPECT_EQ(count(link), 3000);
}

// The first call returns 1, which is nonzero and aborts the read. The result and count are 0, and
// the unread 976 bytes (2000-1024) stay queued.
TEST_F(SerialLinkTest, ReadBinaryStopsWhenTheCallbackAborts) {
    SerialLink link(peer.path(), "");
    int calls = 0;
    link.SetProgressCallback([&](int, int) { return ++calls; });
    peer.send(std::string(2000, 'x'));
    std::vector<uint8_t> in(2000);
    EXPECT_EQ(link.ReadBinary(in.data(), 2000), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count(link), 0);
    EXPECT_EQ(peer.queued(), 2000 - 1024);
}

// The timeout ends the read with the 100 bytes that came out of 200 asked. The return value and
// the count both report 100.
TEST_F(SerialLinkTest, ReadBinaryEndsAtTheTimeOutWithWhatArrived) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    peer.send(std::string(100, 'y'));
    std::vector<uint8_t> in(200);
    EXPECT_EQ(link.ReadBinary(in.data(), 200), 100);
    EXPECT_EQ(count(link), 100);
    EXPECT_TRUE(context.ui.messages.empty()) << "a pseudo-terminal reports no line errors";
}

// Nothing answers the probe frames, so IsPresent fails. The timeout set before the probe is
// restored afterwards.
TEST_F(SerialLinkTest, AnUnansweredProbeFailsAndKeepsTheCallersTimeout) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    peer.send("leftover\r");
    EXPECT_EQ(link.IsPresent(), 0);
    EXPECT_EQ(peer.receive(22),
              bytesOf({0x1B, 0x5B, 0x1B, 0x43, 0x1B, 0x5D, 0x41, 0x1B, 0x5B, 0x5A, 0x1B,
                       0x5D, 0x42, 0x1B, 0x5B, 0x59, 0x1B, 0x5D, 0x43, 0x1B, 0x5B, 0x58}));
    EXPECT_EQ(link.GetTimeout(), kShortTimeout);
}

// The announcement is found after other bytes. The first wait consumes it, so a second wait finds
// none, and neither wait changes the timeout.
TEST_F(SerialLinkTest, WaitForSrqLooksForTheAnnouncement) {
    SerialLink link(peer.path(), "");
    link.SetTimeout(kShortTimeout);
    peer.send("xyzSRQ");
    EXPECT_EQ(link.WaitForSRQ(1.0f), 1);
    EXPECT_EQ(link.WaitForSRQ(0.2f), 0);
    EXPECT_EQ(link.GetTimeout(), kShortTimeout);
}

// The form picks port 3, which the profile maps to the pty, away from a path that cannot open. The
// "x" from the old settings carries into the new text, and the reopened line shows B9600 with two
// stop bits.
TEST_F(SerialLinkTest, EditAddressReopensWithTheChosenLineAndKeepsTheHandshake) {
    context.profile.setString("Ports", "COM3", peer.path());
    SerialLink link("/dev/nonexistent-port", "19200,8,N,1,x");
    context.ui.serialAddress =
        SerialAddressForm{3, 9600, 7, SerialSettings::kEvenParity, SerialSettings::kTwoStopBits};
    EXPECT_EQ(link.EditAddress(), 1);
    EXPECT_EQ(link.GetAddressString(), "3");
    EXPECT_EQ(link.auxSettings, "9600,7,E,2,x");
    ASSERT_GE(link.GetPortHandle(), 0);
    termios line = peer.lineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);
}

// The dialog is titled with COM1 for port "1". An unchanged handle shows the port was not
// reopened.
TEST_F(SerialLinkTest, EditAddressCancelledChangesNothing) {
    context.profile.setString("Ports", "COM1", peer.path());
    SerialLink link("1", "9600,7,E,2");
    int handle = link.GetPortHandle();
    EXPECT_EQ(link.EditAddress(), 0);
    EXPECT_EQ(context.ui.dialogsShown, std::vector<std::string>{"RS232 Device: COM1"});
    EXPECT_EQ(link.GetAddressString(), "1");
    EXPECT_EQ(link.auxSettings, "9600,7,E,2");
    EXPECT_EQ(link.GetPortHandle(), handle);
}

// Serial polling and binary send are unavailable and return 0, while bus commands are accepted
// with 1. F_GETFD equal to FD_CLOEXEC means close-on-exec is the only descriptor flag.
TEST_F(SerialLinkTest, HasNoGpibSignalsAndNoBinaryPath) {
    SerialLink link(peer.path(), "");
    uint16_t statusByte = 7;
    EXPECT_EQ(link.serialPoll(statusByte), 0);
    EXPECT_EQ(link.CanSendBinary(), 0);
    const uint8_t commands[] = {0x3F};
    EXPECT_EQ(link.SendBusCommands(commands, 1), 1);
    EXPECT_EQ(fcntl(link.GetPortHandle(), F_GETFD), FD_CLOEXEC);
}

}  // namespace
}  // namespace corvix
