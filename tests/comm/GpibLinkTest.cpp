// SPDX-License-Identifier: MIT
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/GpibLibrary.h"
#include "comm/GpibLink.h"
#include "shell/Strings.h"
#include "support/GpibStandIn.h"
#include "support/TestContext.h"

using corvix::test::ScopedEnvironment;
using corvix::test::StandIn;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::StartsWith;

namespace corvix {
namespace {

// Every test starts with no driver bound and leaves none bound behind, so each one loads the
// library its environment names.
class GpibTest : public testing::Test {
protected:
    // Members of a derived fixture are built after this constructor body and destroyed before this
    // destructor body, so the unbind always happens while no test environment entry is in force.
    GpibTest() { GpibLibrary::instance().unbind(); }
    ~GpibTest() override { GpibLibrary::instance().unbind(); }

    test::TestContext context;
};

// The operations a caller can make on a link, each reporting its result.
struct Operation {
    const char* name;
    // The operation's own result; 0 means failure for every operation here.
    std::function<int(GpibLink&)> run;
};

std::vector<Operation> everyOperation() {
    // Static so the lambdas' references stay valid after this function returns. Reads ask for 15
    // characters of the 16-byte buffer, leaving room for the terminator.
    static uint8_t bytes[4] = {1, 2, 3, 4};
    static char text[16];
    return {
        {"Init", [](GpibLink& l) { return l.Init(); }},
        {"Remote", [](GpibLink& l) { return l.Remote(); }},
        {"GoToLocal", [](GpibLink& l) { return l.GoToLocal(); }},
        {"IsPresent", [](GpibLink& l) { return l.IsPresent(); }},
        {"GoToLocalAll", [](GpibLink& l) { return l.GoToLocalAll(); }},
        {"serialPoll",
         [](GpibLink& l) {
             uint16_t statusByte = 0;
             return l.serialPoll(statusByte);
         }},
        {"SetTimeout", [](GpibLink& l) { return l.SetTimeout(3.0f); }},
        {"WriteString", [](GpibLink& l) { return l.WriteString("*IDN?"); }},
        {"WriteStringNOEOI", [](GpibLink& l) { return l.WriteStringNOEOI("X #9000000004"); }},
        {"WriteBinary", [](GpibLink& l) { return l.WriteBinary(bytes, 4); }},
        {"WriteBinaryNOEOI", [](GpibLink& l) { return l.WriteBinaryNOEOI(bytes, 4); }},
        {"ReadString", [](GpibLink& l) { return l.ReadString(text, 15); }},
        {"ReadStringToLF", [](GpibLink& l) { return l.ReadStringToLF(text, 15); }},
        {"ReadBinary", [](GpibLink& l) { return l.ReadBinary(bytes, 4); }},
        {"SendBusCommands", [](GpibLink& l) { return l.SendBusCommands(bytes, 1); }},
        {"WaitForOPC", [](GpibLink& l) { return l.WaitForOPC(); }},
        {"WaitForSRQ", [](GpibLink& l) { return l.WaitForSRQ(0.1f); }},
    };
}

TEST(GpibTimeoutCodeTest, TheShortestCodeThatIsNotShorterIsChosen) {
    struct Case {
        float seconds;
        std::optional<int> code;
    };
    // Zero or negative means code 0. Otherwise the shortest code not shorter than the request is
    // chosen: 10 µs is code 1, while 11 µs needs code 2, and 0.5 s and 1 s share code 11. Anything
    // above the longest code (1000 s, code 17) has no code at all.
    for (Case c : {Case{-1.0f, 0}, Case{0.0f, 0}, Case{10e-6f, 1}, Case{11e-6f, 2}, Case{0.3f, 10},
                   Case{0.5f, 11}, Case{1.0f, 11}, Case{10.0f, 13}, Case{30.0f, 14},
                   Case{1000.0f, 17}, Case{1000.5f, std::nullopt}, Case{2000.0f, std::nullopt}}) {
        EXPECT_EQ(GpibLink::timeoutCodeFor(c.seconds), c.code) << c.seconds;
    }
}

// With an unloadable library every operation returns 0 and GetStatus zeroes its outputs. Nothing
// is reported and nothing stays bound. The 3 s is the value the SetTimeout operation in the list
// stored despite failing.
TEST_F(GpibTest, WithoutTheLibraryEveryOperationFailsQuietly) {
    ScopedEnvironment library(GpibLibrary::kEnvironmentName, "/nonexistent/libgpib-none.so");
    GpibLink link(kBusGpib0, "5");
    for (const Operation& operation : everyOperation()) {
        EXPECT_EQ(operation.run(link), 0) << operation.name;
    }
    int status = 7, error = 7, count = 7;
    EXPECT_EQ(link.GetStatus(status, error, count), 0);
    EXPECT_THAT((std::vector<int>{status, error, count}), ElementsAre(0, 0, 0));
    EXPECT_EQ(link.GetTimeout(), 3.0f);  // the link still keeps the time-out it was given
    EXPECT_TRUE(context.ui.messages.empty());
    EXPECT_FALSE(GpibLibrary::instance().bound());
}

// Constructing the link is enough to try the library. A library that loads but lacks the driver's
// entry points gives exactly one message, stays unbound, and leaves GetStatus reporting zeros.
TEST_F(GpibTest, ALibraryWithoutTheDriversEntryPointsIsRefusedWithAMessage) {
    ScopedEnvironment library(GpibLibrary::kEnvironmentName, "libm.so.6");
    GpibLink link(kBusGpib0, "5");
    ASSERT_EQ(context.ui.messages.size(), 1u);
    EXPECT_EQ(context.ui.messages[0].text, "One or more proc address calls failed\n");
    EXPECT_EQ(context.ui.messages[0].caption, "GPIB.DLL");
    EXPECT_FALSE(GpibLibrary::instance().bound());
    int status = 7, error = 7, count = 7;
    link.GetStatus(status, error, count);
    EXPECT_THAT((std::vector<int>{status, error, count}), ElementsAre(0, 0, 0));
}

class GpibStandInTest : public GpibTest {
protected:
    // Every test below expects the one instrument placed at board 0, address 5; configure returns
    // how many instruments it placed.
    void SetUp() override {
        ASSERT_TRUE(standIn.loaded()) << dlerror();
        ASSERT_EQ(standIn.configure("0:5=classic"), 1);
    }

    // Asks for one reply and reads it whole.
    std::string query(GpibLink& link, const std::string& command) {
        EXPECT_EQ(link.WriteString(command), 1) << command;
        std::string reply(256, '\0');
        EXPECT_EQ(link.ReadString(reply.data(), 255), 1) << command;
        return reply.c_str();
    }

    // Returns only the status word; error and count are discarded.
    int statusWord(GpibLink& link) {
        int status = 0, error = 0, count = 0;
        link.GetStatus(status, error, count);
        return status;
    }

    ScopedEnvironment library{GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH};
    StandIn standIn;
};

// A complete reply sets the END bit, and the instrument's log holds exactly the one command sent.
TEST_F(GpibStandInTest, IdentificationQueryIsAnsweredAtBoard0Address5) {
    GpibLink link(kBusGpib0, "5");
    EXPECT_THAT(query(link, "*IDN?"), HasSubstr("VIREON,KA354,KA35400217,9.2.0"));
    EXPECT_NE(statusWord(link) & status::kEnd, 0);
    EXPECT_THAT(standIn.log(0, 5), ElementsAre("*IDN?"));
    EXPECT_EQ(link.WaitForOPC(), 1);
}

TEST_F(GpibStandInTest, AReplyLongerThanTheBufferIsCutThereAndTheNextReadContinues) {
    GpibLink link(kBusGpib0, "5");
    std::string whole = query(link, "*IDN?");
    ASSERT_GT(whole.size(), 10u);
    ASSERT_EQ(link.WriteString("*IDN?"), 1);
    // The 'x' fill shows that ReadString puts its terminator right after the 10 characters it
    // read. END stays clear because the message is not finished, and the next read starts at
    // character 10.
    char buffer[11];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(link.ReadString(buffer, 10), 1);
    EXPECT_EQ(std::string(buffer), whole.substr(0, 10));
    EXPECT_EQ(statusWord(link) & status::kEnd, 0);
    std::string rest(256, '\0');
    EXPECT_EQ(link.ReadStringToLF(rest.data(), 255), 1);
    EXPECT_EQ(rest.c_str(), whole.substr(10));
}

TEST_F(GpibStandInTest, IsPresentFindsExactlyTheInstrumentsOnTheBus) {
    struct Case {
        int bus;
        const char* address;
        int present;
    };
    // Only board 0, address 5 answers; the same address on board 1 does not.
    for (Case c : {Case{kBusGpib0, "5", 1}, Case{kBusGpib0, "7", 0}, Case{kBusGpib1, "5", 0}}) {
        GpibLink link(c.bus, c.address);
        EXPECT_EQ(link.IsPresent(), c.present) << c.bus << ":" << c.address;
    }
}

TEST_F(GpibStandInTest, RemoteAndLocalReachOnlyAnInstrumentThatIsThere) {
    GpibLink present(kBusGpib0, "5");
    GpibLink absent(kBusGpib0, "7");
    EXPECT_EQ(present.Remote(), 1);
    EXPECT_EQ(standIn.isRemote(0, 5), 1);
    EXPECT_EQ(absent.Remote(), 0);
    EXPECT_EQ(present.GoToLocal(), 1);
    EXPECT_EQ(standIn.isRemote(0, 5), 0);
    EXPECT_EQ(present.GoToLocalAll(), 1);
}

// WriteDefiniteLengthBlock reports cumulative bytes after each chunk of kWriteChunk, with an
// unknown total (-1), ending at the length. Zero bytes still give one report of 0. All chunks must
// reach the instrument as one logged message.
TEST_F(GpibStandInTest, BinaryWritesGoInChunksThatMakeOneMessage) {
    for (int length : {70000, 32768, 0}) {
        GpibLink link(kBusGpib0, "5");
        std::vector<int> progress;
        link.SetProgressCallback([&](int done, int total) {
            EXPECT_EQ(total, -1);
            progress.push_back(done);
            return 0;
        });
        std::vector<uint8_t> bytes(static_cast<size_t>(length), 'A');
        size_t before = standIn.log(0, 5).size();
        ASSERT_EQ(link.WriteDefiniteLengthBlock("DATA ", bytes.data(), length), 1) << length;

        std::vector<int> expected;
        // Builds the expected reports: kWriteChunk, 2 * kWriteChunk, ... capped at length, with a
        // single 0 when length is 0.
        for (int sent = 0; sent < length || expected.empty();) {
            sent = std::min(sent + GpibLink::kWriteChunk, length);
            expected.push_back(sent);
        }
        EXPECT_THAT(progress, ElementsAreArray(expected)) << length;
        std::vector<std::string> log = standIn.log(0, 5);
        ASSERT_EQ(log.size(), before + 1) << length;
        EXPECT_THAT(log.back(),
                    StartsWith("DATA #9" + std::to_string(1000000000 + length).substr(1)));
    }
}

TEST_F(GpibStandInTest, BinaryReadsGoInChunksUntilTheEndOfTheMessage) {
    GpibLink link(kBusGpib0, "5");
    size_t single = query(link, "*IDN?").size();
    // Enough replies in one message to need a second read chunk but not a third.
    int copies = static_cast<int>(15000 / single);
    std::string many = "*IDN?";
    for (int i = 1; i < copies; ++i) {
        many += ";*IDN?";
    }
    ASSERT_EQ(link.WriteString(many), 1);
    std::vector<int> progress;
    link.SetProgressCallback([&](int done, int) {
        progress.push_back(done);
        return 0;
    });
    std::vector<uint8_t> buffer(100000);
    int read = link.ReadBinary(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(read, static_cast<int>(single) * copies);
    // The progress callback fires once, after the first full read chunk; the final partial chunk
    // is not reported.
    EXPECT_THAT(progress, ElementsAre(GpibLink::kReadChunk));
    int status = 0, error = 0, count = 0;
    link.GetStatus(status, error, count);
    EXPECT_EQ(count, read);
}

TEST_F(GpibStandInTest, AProgressCallbackThatAnswersNonzeroAbortsTheTransfer) {
    GpibLink link(kBusGpib0, "5");
    // A callback that returns nonzero stops the write: WriteBinary returns 0, the error bit is
    // set, and the instrument logs nothing.
    link.SetProgressCallback([](int, int) { return 1; });
    std::vector<uint8_t> bytes(2 * GpibLink::kWriteChunk, ';');
    size_t before = standIn.log(0, 5).size();
    EXPECT_EQ(link.WriteBinary(bytes.data(), static_cast<int>(bytes.size())), 0);
    EXPECT_NE(statusWord(link) & status::kError, 0);
    EXPECT_EQ(standIn.log(0, 5).size(), before);  // the message was never ended

    // Clears the aborted transfer before the same callback is tried on a read.
    link.DeviceClear();
    std::string many = "*IDN?";
    for (int i = 0; i < 600; ++i) {
        many += ";*IDN?";
    }
    ASSERT_EQ(link.WriteString(many), 1);
    EXPECT_EQ(link.ReadBinary(bytes.data(), static_cast<int>(bytes.size())), 0);
    // count starts at 7 so the check proves GetStatus overwrote it with 0 after the aborted read.
    int status = 0, error = 0, count = 7;
    link.GetStatus(status, error, count);
    EXPECT_NE(status & status::kError, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(GpibStandInTest, SerialPollAndServiceRequestReportTheInstrumentsEvents) {
    GpibLink link(kBusGpib0, "5");
    // Enables the instrument's event to request service. With no event raised yet, a 0.2 s wait
    // for SRQ ends with 0.
    ASSERT_EQ(link.WriteString("INE 1;*SRE 1"), 1);
    EXPECT_EQ(link.WaitForSRQ(0.2f), 0);

    standIn.raiseEvent(0, 5, 1);
    uint16_t statusByte = 0;
    EXPECT_EQ(link.serialPoll(statusByte), 1);
    EXPECT_EQ(statusByte, 0x41);  // event summary with the request it raised

    query(link, "INR?");  // reading the event lets the next one raise a new request
    standIn.raiseEvent(0, 5, 1);
    EXPECT_EQ(link.WaitForSRQ(1.0f), 1);

    GpibLink absent(kBusGpib0, "7");
    // Polling an address with no instrument fails with 0.
    EXPECT_EQ(absent.serialPoll(statusByte), 0);
}

TEST_F(GpibStandInTest, ClearingTheDeviceDropsTheReplyItOwed) {
    // Unlisten, listen address 5, selected device clear.
    static const uint8_t kSelectedClear[] = {0x3F, 0x25, 0x04};
    // Two ways to clear: the DeviceClear call, and the same clear sent as raw bus commands.
    for (const Operation& clear : std::vector<Operation>{{"DeviceClear",
                                                          [](GpibLink& l) {
                                                              l.DeviceClear();
                                                              return 1;
                                                          }},
                                                         {"SendBusCommands", [](GpibLink& l) {
                                                              return l.SendBusCommands(
                                                                  kSelectedClear, 3);
                                                          }}}) {
        GpibLink link(kBusGpib0, "5");
        ASSERT_EQ(link.WriteString("*IDN?"), 1);
        EXPECT_EQ(clear.run(link), 1) << clear.name;
        char reply[80];
        // After the clear the owed reply is gone: the read fails with the time-out bit set, and
        // the buffer still comes back holding an empty string.
        EXPECT_EQ(link.ReadString(reply, 79), 0) << clear.name;
        EXPECT_NE(statusWord(link) & status::kTimeout, 0) << clear.name;
        EXPECT_STREQ(reply, "") << clear.name;
    }
}

TEST_F(GpibStandInTest, TheTimeoutCodeDecidesWhetherASlowReplyArrives) {
    struct Case {
        float seconds;
        int setResult;
        bool arrives;
    };
    // Each reply comes 50 ms late: 30 ms is too short, the 100 ms code chosen for 31 ms is not.
    standIn.setReplyDelay(50);
    GpibLink link(kBusGpib0, "5");
    // The stored time-out is the exact value given, not the duration of its code. A time-out of 0
    // maps to code 0, under which the delayed reply still arrives.
    for (Case c : {Case{0.01f, 1, false}, Case{0.03f, 1, false}, Case{0.031f, 1, true},
                   Case{0.0f, 1, true}}) {
        EXPECT_EQ(link.SetTimeout(c.seconds), c.setResult) << c.seconds;
        EXPECT_EQ(link.GetTimeout(), c.seconds);
        ASSERT_EQ(link.WriteString("*IDN?"), 1);
        char reply[80];
        EXPECT_EQ(link.ReadString(reply, 79), c.arrives ? 1 : 0) << c.seconds;
    }
}

TEST_F(GpibStandInTest, ATimeoutBeyondTheLongestCodeGetsTheLongestNotAShortOne) {
    GpibLink link(kBusGpib0, "5");
    // No code fits 2000 s, so SetTimeout returns 0, yet it still stores the value and uses the
    // longest code, which lets a reply 1.1 s late arrive.
    EXPECT_EQ(link.SetTimeout(2000.0f), 0);
    EXPECT_EQ(link.GetTimeout(), 2000.0f);
    // Longer than one second, so a 1 s time-out would lose the reply.
    standIn.setReplyDelay(1100);
    EXPECT_THAT(query(link, "*IDN?"), HasSubstr("VIREON"));
}

TEST_F(GpibStandInTest, TheEnvironmentNamesTheLibraryBeforeTheProfile) {
    context.profile.setString("GPIB", "Library", CORVIX_GPIBSIM_PATH);
    {
        ScopedEnvironment missing(GpibLibrary::kEnvironmentName, "/nonexistent/libgpib-none.so");
        GpibLink link(kBusGpib0, "5");
        EXPECT_EQ(link.IsPresent(), 0);
    }
    // Unbinding is needed because a bound library stays bound for later links; with the variable
    // unset, the profile's library is loaded without any message.
    GpibLibrary::instance().unbind();
    ScopedEnvironment unset(GpibLibrary::kEnvironmentName, std::nullopt);
    GpibLink link(kBusGpib0, "5");
    EXPECT_EQ(link.IsPresent(), 1);
    EXPECT_TRUE(context.ui.messages.empty());
}

TEST_F(GpibStandInTest, EditAddressMovesTheLinkAndInitialisesTheNewBoard) {
    ASSERT_EQ(standIn.configure("0:5=classic,1:7=nova"), 2);
    GpibLink link(kBusGpib0, "5");
    // Constructing the link initialises only its own board.
    EXPECT_TRUE(GpibLibrary::instance().boardInitialised(0));
    EXPECT_FALSE(GpibLibrary::instance().boardInitialised(1));

    // With no address set in the UI, the dialog counts as cancelled.
    EXPECT_EQ(link.EditAddress(), 0);  // cancelled: nothing changes
    EXPECT_EQ(link.GetAddressString(), "5");

    context.ui.gpibAddress = std::make_pair(1, 7);
    EXPECT_EQ(link.EditAddress(), 1);
    // Both dialogs are titled with the address the link had when they opened, "0:5". After the
    // second one the link has moved to board 1, initialised it, and reaches the nova instrument
    // there.
    EXPECT_THAT(context.ui.dialogsShown, ElementsAre("GPIB Device: 0:5", "GPIB Device: 0:5"));
    EXPECT_EQ(link.busKind, kBusGpib1);
    EXPECT_EQ(link.GetAddressString(), "7");
    EXPECT_TRUE(GpibLibrary::instance().boardInitialised(1));
    EXPECT_THAT(query(link, "*IDN?"), HasSubstr("KE6100A"));
}

}  // namespace
}  // namespace corvix
