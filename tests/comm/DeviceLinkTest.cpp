// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/CommandFormat.h"
#include "comm/GpibLibrary.h"
#include "comm/GpibLink.h"
#include "comm/NetworkLink.h"
#include "comm/SerialLink.h"
#include "serial/SerialServer.h"
#include "shell/MemoryProfile.h"
#include "support/CommaDecimalLocale.h"
#include "support/GpibStandIn.h"
#include "support/NetworkInstrument.h"
#include "support/ScriptedLink.h"
#include "support/TestContext.h"

using corvix::test::ScriptedLink;
using testing::ElementsAre;

namespace corvix {
namespace {

// One reply scripted for the "*OPC?" query, and the value WaitForOPC must return for it; the empty
// reply appears both as an actual empty answer and as no answer at all.
struct OpcCase {
    const char* reply;
    bool scripted;  // false: the read itself fails
    int expected;
};

class WaitForOpcTest : public testing::TestWithParam<OpcCase> {};

// Whatever the reply, the link writes exactly one "*OPC?". Only a "1" counts as done, with or
// without the "*OPC " header and the trailing newline. "0", an empty reply and a failed read all
// give 0.
TEST_P(WaitForOpcTest, AcceptsOnlyACompletedOperation) {
    ScriptedLink link;
    if (GetParam().scripted) {
        link.replies.push_back(GetParam().reply);
    }
    EXPECT_EQ(link.WaitForOPC(), GetParam().expected);
    EXPECT_THAT(link.written(), ElementsAre("*OPC?"));
}

INSTANTIATE_TEST_SUITE_P(Replies, WaitForOpcTest,
                         testing::Values(OpcCase{"1", true, 1}, OpcCase{"1\n", true, 1},
                                         OpcCase{"*OPC 1", true, 1}, OpcCase{"*OPC 1\n", true, 1},
                                         OpcCase{"0", true, 0}, OpcCase{"*OPC 0", true, 0},
                                         OpcCase{"", true, 0}, OpcCase{"", false, 0}));

// The qualified DeviceLink:: calls skip ScriptedLink's overrides and reach the base versions.
// Those must act like a link with nothing behind it: every result is 0, GetStatus overwrites all
// three outputs with 0 (7+7+7 becomes 0), and the port handle is -1. The identification record
// starts with family and build unknown (-1), four channels and mass storage assumed.
TEST(DeviceLinkTest, BaseDefaultsAreThoseOfAnUnconnectedLink) {
    ScriptedLink link;
    DeviceLink& base = link;
    uint16_t statusByte = 0;
    int status = 7, error = 7, count = 7;
    EXPECT_EQ(base.DeviceLink::Init(), 0);
    EXPECT_EQ(base.DeviceLink::serialPoll(statusByte), 0);
    EXPECT_EQ(base.DeviceLink::GetStatus(status, error, count), 0);
    EXPECT_EQ(status + error + count, 0);
    EXPECT_EQ(base.DeviceLink::GetPortHandle(), -1);
    EXPECT_EQ(base.DeviceLink::WaitForOPC(), 0);
    EXPECT_EQ(base.GetTimeout(), 10.0f);
    EXPECT_EQ(base.ident.modelFamily, -1);
    EXPECT_EQ(base.ident.buildNumber, -1);
    EXPECT_EQ(base.ident.channelCount, 4);
    EXPECT_TRUE(base.ident.massStorageCapable);
}

// Only plain non-negative decimal text gives a number. Host names, dotted IP addresses, the empty
// string and "-3" all give 0, so 0 also means "no GPIB-style address".
TEST(DeviceLinkTest, GetAddressIsTheDecimalValueOrZero) {
    ScriptedLink link;
    for (auto [text, value] : std::initializer_list<std::pair<const char*, int>>{
             {"5", 5}, {"30", 30}, {"", 0}, {"scope.lab", 0}, {"192.168.0.4", 0}, {"-3", 0}}) {
        link.address = text;
        EXPECT_EQ(link.GetAddress(), value) << text;
    }
}

// Setting the same value twice still reports success (1) and leaves the stored time-out unchanged.
TEST(DeviceLinkTest, SetTimeoutStoresTheValue) {
    ScriptedLink link;
    EXPECT_EQ(link.SetTimeout(30.0f), 1);
    EXPECT_EQ(link.GetTimeout(), 30.0f);
    EXPECT_EQ(link.SetTimeout(30.0f), 1);
    EXPECT_EQ(link.GetTimeout(), 30.0f);
}

// Saving pushes onto a stack and restoring pops, so modes saved as SHORT, LONG, OFF come back as
// OFF, LONG, SHORT. Replies count whether or not they repeat the "CHDR " header.
TEST(HeaderModeTest, SavedModesAreRestoredInReverseOrder) {
    ScriptedLink link;
    link.replies = {"CHDR SHORT", "LONG", "OFF"};
    link.SaveHeaderMode();
    link.SaveHeaderMode();
    link.SaveHeaderMode();
    EXPECT_EQ(link.savedHeaderModes(), 3u);
    link.RestoreHeaderMode();
    link.RestoreHeaderMode();
    link.RestoreHeaderMode();
    EXPECT_THAT(link.written(),
                ElementsAre("CHDR?", "CHDR?", "CHDR?", "CHDR OFF", "CHDR LONG", "CHDR SHORT"));
}

// An unknown mode word pushes nothing, so the later restore finds the stack empty and writes no
// command.
TEST(HeaderModeTest, AReplyNamingNoModeSavesNothingAndRestoresNothing) {
    ScriptedLink link;
    link.replies = {"CHDR WHATEVER"};
    link.SaveHeaderMode();
    EXPECT_EQ(link.savedHeaderModes(), 0u);
    link.RestoreHeaderMode();
    EXPECT_THAT(link.written(), ElementsAre("CHDR?"));
}

// "CORD HI" is saved as HI, while "CORD LO" and a read with no reply are both saved as LO, so
// three entries are pushed. They are restored in reverse (LO, LO, HI), and the fourth restore on
// the empty stack writes nothing.
TEST(ByteOrderTest, AnythingButHiIsSavedAsLo) {
    ScriptedLink link;
    link.replies = {"CORD HI", "CORD LO"};
    link.SaveByteOrder();
    link.SaveByteOrder();
    link.SaveByteOrder();  // no reply at all
    link.RestoreByteOrder();
    link.RestoreByteOrder();
    link.RestoreByteOrder();
    link.RestoreByteOrder();  // nothing left: sends nothing
    EXPECT_THAT(link.written(),
                ElementsAre("CORD?", "CORD?", "CORD?", "CORD LO", "CORD LO", "CORD HI"));
}

// formatCommand takes printf-style arguments and keeps at most kLongestCommand characters. Cutting
// happens at the end, so the "A" prefix survives, and text of exactly that length is kept whole.
TEST(CommandFormatTest, FormatsPrintfStyleAndCutsAtTheLongestCommand) {
    EXPECT_EQ(formatCommand("$$SY_FP %d,%d", 12, 1), "$$SY_FP 12,1");
    EXPECT_EQ(formatCommand("VAL %f", 1.5), "VAL 1.500000");
    std::string longText(10000, 'x');
    std::string cut = formatCommand("A%s", longText.c_str());
    // Asserted, not expected, because the substr check below assumes the cut length.
    ASSERT_EQ(cut.size(), kLongestCommand);
    EXPECT_EQ(cut.substr(0, 3), "Axx");
    EXPECT_EQ(formatCommand("%s", longText.substr(0, kLongestCommand).c_str()).size(),
              kLongestCommand);
}

// The three kinds of link, each against a simulated instrument that tells what it received.
class EveryLinkTest : public testing::Test {
protected:
    EveryLinkTest() { GpibLibrary::instance().unbind(); }
    ~EveryLinkTest() override { GpibLibrary::instance().unbind(); }

    // One link under test together with a way to read the commands its simulated instrument
    // logged; `name` labels assertion messages.
    struct Instrument {
        const char* name;
        std::unique_ptr<DeviceLink> link;
        std::function<std::vector<std::string>()> received;
    };

    // The serial server is started before the SerialLink opens its device path. Each `received`
    // lambda captures `this`, so the returned entries must not outlive the fixture.
    std::vector<Instrument> instruments() {
        serialServer.start();
        std::vector<Instrument> all;
        all.push_back({"network", std::make_unique<NetworkLink>(network.address()),
                       [this] { return network.engine.commandLog(); }});
        all.push_back({"serial", std::make_unique<SerialLink>(serialServer.devicePath(), ""),
                       [this] { return serialEngine.commandLog(); }});
        all.push_back({"gpib", std::make_unique<GpibLink>(kBusGpib0, "5"),
                       [this] { return standIn.log(0, 5); }});
        return all;
    }

    // Members are built in declaration order: serialEngine exists before serialServer takes it by
    // reference, and the environment entry is in place before standIn is constructed.
    test::TestContext context;
    test::NetworkInstrument network;
    sim::Engine serialEngine{*sim::Preset::find("classic")};
    sim::SerialServer serialServer{serialEngine};
    test::ScopedEnvironment library{GpibLibrary::kEnvironmentName, CORVIX_GPIBSIM_PATH};
    test::StandIn standIn;
};

TEST_F(EveryLinkTest, ALongCommandIsCutAtTheSameLengthOnEveryLink) {
    ASSERT_TRUE(standIn.loaded());
    ASSERT_EQ(standIn.configure("0:5=classic"), 1);
    // Exactly kLongestCommand characters: the 5 of "*CLS;" plus kLongestCommand - 5 of 'X'. The
    // second command adds 4 more, which every link must cut so the instrument receives `longest`
    // both times.
    std::string longest = "*CLS;" + std::string(kLongestCommand - 5, 'X');
    for (Instrument& instrument : instruments()) {
        DeviceLink& link = *instrument.link;
        link.SetTimeout(5.0f);
        for (const std::string& command : {longest, longest + "YYYY"}) {
            ASSERT_EQ(link.WriteString(command), 1) << instrument.name;
            // The instrument has taken the command once it answers the next one.
            ASSERT_EQ(link.WaitForOPC(), 1) << instrument.name;
            // The last logged entry is the "*OPC?" just sent by WaitForOPC, so the command under
            // test is the one before it. With a log of [..., command, "*OPC?"], that is index size
            // - 2.
            std::vector<std::string> received = instrument.received();
            ASSERT_GE(received.size(), 2u) << instrument.name;
            const std::string& taken = received[received.size() - 2];
            EXPECT_EQ(taken.size(), kLongestCommand)
                << instrument.name << ", a command of " << command.size() << " characters";
            EXPECT_TRUE(taken == longest) << instrument.name;
        }
    }
}

// The Qt program runs under the user's locale; what goes to the instrument or into the
// settings file keeps the decimal point.
TEST(CommandFormatTest, NumbersKeepTheDecimalPointUnderACommaLocale) {
    test::CommaDecimalLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 is missing: run ./scripts/install-deps.sh";
    char shown[32];
    // Shows the locale is really in effect for C formatting, so the checks below test
    // formatCommand and MemoryProfile rather than an unchanged "C" locale.
    std::snprintf(shown, sizeof shown, "%.1f", 0.5);
    ASSERT_STREQ(shown, "0,5") << "the locale really uses a comma";
    // A plain %f would print "0,508929" here; formatCommand must still produce points.
    EXPECT_EQ(formatCommand("$$SY_XY %s,%f,%f", "LBUTTONDOWN", 0.508929, 0.441667),
              "$$SY_XY LBUTTONDOWN,0.508929,0.441667");
    // The double is stored as the text "2.5" and reads back as the same number under the comma
    // locale.
    MemoryProfile profile;
    profile.setDouble("Devices/Device0", "Timeout", 2.5);
    EXPECT_EQ(profile.getString("Devices/Device0", "Timeout", ""), "2.5");
    EXPECT_EQ(profile.getDouble("Devices/Device0", "Timeout", 0.0), 2.5);
}

}  // namespace
}  // namespace corvix
