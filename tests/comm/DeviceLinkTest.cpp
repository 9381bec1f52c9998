// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "comm/CommandFormat.h"
#include "shell/MemoryProfile.h"
#include "support/CommaDecimalLocale.h"
#include "support/ScriptedLink.h"

using corvix::test::ScriptedLink;
using testing::ElementsAre;

namespace corvix {
namespace {

struct OpcCase {
    const char* reply;
    bool scripted;  // false: the read itself fails
    int expected;
};

class WaitForOpcTest : public testing::TestWithParam<OpcCase> {};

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

TEST(DeviceLinkTest, GetAddressIsTheDecimalValueOrZero) {
    ScriptedLink link;
    for (auto [text, value] : std::initializer_list<std::pair<const char*, int>>{
             {"5", 5}, {"30", 30}, {"", 0}, {"scope.lab", 0}, {"192.168.0.4", 0}, {"-3", 0}}) {
        link.address = text;
        EXPECT_EQ(link.GetAddress(), value) << text;
    }
}

TEST(DeviceLinkTest, SetTimeoutStoresTheValue) {
    ScriptedLink link;
    EXPECT_EQ(link.SetTimeout(30.0f), 1);
    EXPECT_EQ(link.GetTimeout(), 30.0f);
    EXPECT_EQ(link.SetTimeout(30.0f), 1);
    EXPECT_EQ(link.GetTimeout(), 30.0f);
}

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

TEST(HeaderModeTest, AReplyNamingNoModeSavesNothingAndRestoresNothing) {
    ScriptedLink link;
    link.replies = {"CHDR WHATEVER"};
    link.SaveHeaderMode();
    EXPECT_EQ(link.savedHeaderModes(), 0u);
    link.RestoreHeaderMode();
    EXPECT_THAT(link.written(), ElementsAre("CHDR?"));
}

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

TEST(CommandFormatTest, FormatsPrintfStyleAndCutsAtTheBuffer) {
    EXPECT_EQ(formatCommand("$$SY_FP %d,%d", 12, 1), "$$SY_FP 12,1");
    EXPECT_EQ(formatCommand("VAL %f", 1.5), "VAL 1.500000");
    std::string longText(10000, 'x');
    std::string cut = formatCommand("A%s", longText.c_str());
    ASSERT_EQ(cut.size(), static_cast<size_t>(kCommandBufferSize - 1));
    EXPECT_EQ(cut.substr(0, 3), "Axx");
}

// The Qt program runs under the user's locale; what goes to the instrument or into the
// settings file keeps the decimal point.
TEST(CommandFormatTest, NumbersKeepTheDecimalPointUnderACommaLocale) {
    test::CommaDecimalLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 is missing: run ./scripts/install-deps.sh";
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", 0.5);
    ASSERT_STREQ(shown, "0,5") << "the locale really uses a comma";
    EXPECT_EQ(formatCommand("$$SY_XY %s,%f,%f", "LBUTTONDOWN", 0.508929, 0.441667),
              "$$SY_XY LBUTTONDOWN,0.508929,0.441667");
    MemoryProfile profile;
    profile.setDouble("Devices/Device0", "Timeout", 2.5);
    EXPECT_EQ(profile.getString("Devices/Device0", "Timeout", ""), "2.5");
    EXPECT_EQ(profile.getDouble("Devices/Device0", "Timeout", 0.0), 2.5);
}

}  // namespace
}  // namespace corvix
