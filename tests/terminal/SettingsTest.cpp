// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordingPanes.h"
#include "TerminalTestLink.h"
#include "support/TestContext.h"
#include "terminal/MacroTable.h"
#include "terminal/SerialPollValues.h"
#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"

using corvix::test::RecordingPanes;
using corvix::test::TerminalTestLink;
using corvix::test::TestContext;
using testing::ElementsAre;
using testing::HasSubstr;

namespace corvix {
namespace {

// The fresh context starts with nothing stored, so every field takes its default and the poll
// interval is 1000 / 10 = 100 ms.
TEST(TerminalSettingsTest, DefaultsWhenNothingIsStored) {
    TestContext context;
    TerminalSettings settings = TerminalSettings::load();
    EXPECT_TRUE(settings.autoUpdate);
    EXPECT_EQ(settings.displayFormat, TerminalSettings::kText);
    EXPECT_EQ(settings.fontSize, 10);
    EXPECT_EQ(settings.refreshRate, 10);
    EXPECT_EQ(settings.pollIntervalMs(), 100);
}

TEST(TerminalSettingsTest, SaveAndLoadUseTheTerminalSection) {
    TestContext context;
    // The fields, in order, are auto update, display format, font size and refresh rate.
    TerminalSettings settings{false, TerminalSettings::kHex, 12, 25};
    settings.save();
    // Booleans are stored as "0" or "1" and kHex as "1". A refresh rate of 25 loads back as 1000 /
    // 25 = 40 ms.
    EXPECT_EQ(context.profile.getString("Terminal", "AutoUpdate", ""), "0");
    EXPECT_EQ(context.profile.getString("Terminal", "DisplayFormat", ""), "1");
    EXPECT_EQ(context.profile.getString("Terminal", "FontSize", ""), "12");
    EXPECT_EQ(context.profile.getString("Terminal", "RefreshRate", ""), "25");
    TerminalSettings loaded = TerminalSettings::load();
    EXPECT_FALSE(loaded.autoUpdate);
    EXPECT_TRUE(loaded.hexDisplay());
    EXPECT_EQ(loaded.pollIntervalMs(), 40);
}

// The interval is 1000 / rate. A rate of zero or less falls back to 100 ms, as for the default
// rate, and rates above 100 give 10 ms, so 5000 does not give 0.2 ms.
TEST(TerminalSettingsTest, PollIntervalFollowsTheRefreshRate) {
    for (auto [rate, interval] :
         {std::pair{1, 1000}, {10, 100}, {100, 10}, {0, 100}, {-3, 100}, {5000, 10}}) {
        TerminalSettings settings;
        settings.refreshRate = rate;
        EXPECT_EQ(settings.pollIntervalMs(), interval) << rate;
    }
}

// Each case gets a fresh context, so its message is the only one. The valid ranges are 1 to 100
// for the refresh rate, 1 to 99 for the font size, and 0 or 1 for the format. A failing check
// returns false and shows one message naming the range.
TEST(TerminalSettingsTest, TheDialogRefusesValuesOutOfRange) {
    struct Case {
        int format, fontSize, rate;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 8, 1, nullptr},
             {1, 99, 100, nullptr},
             {0, 10, 0, "between 1 and 100"},
             {0, 10, 101, "between 1 and 100"},
             {0, 0, 10, "between 1 and 99"},
             {0, 100, 10, "between 1 and 99"},
             {2, 10, 10, "between 0 and 1"},
         }) {
        TestContext context;
        TerminalSettings settings{true, c.format, c.fontSize, c.rate};
        EXPECT_EQ(settings.validate(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(context.ui.messages.size(), 1u);
            EXPECT_THAT(context.ui.messages[0].text, HasSubstr(c.message));
        }
    }
}

// toggleAutoUpdate flips the stored setting. The session's autoUpdateChanged answers true once per
// change and false until the next change. The static title gains a suffix while auto-refresh is
// off. The second toggle turns the setting back on.
TEST(TerminalSettingsTest, AutoRefreshTogglesAndRenamesTheWindow) {
    TestContext context;
    RecordingPanes panes;
    TerminalSession session(panes);
    EXPECT_EQ(TerminalSession::title(), "Terminal");
    EXPECT_FALSE(session.autoUpdateChanged());
    TerminalSettings::toggleAutoUpdate();
    EXPECT_TRUE(session.autoUpdateChanged());
    EXPECT_FALSE(session.autoUpdateChanged());
    EXPECT_EQ(TerminalSession::title(), "Terminal - Auto-refresh OFF !");
    TerminalSettings::toggleAutoUpdate();
    EXPECT_TRUE(TerminalSettings::load().autoUpdate);
}

// All eight rows start empty with a repeat of 1. Reading past the eighth macro gives an empty
// command.
TEST(MacroTableTest, EightEmptyMacrosSentOnceByDefault) {
    TestContext context;
    MacroTable table = MacroTable::load();
    for (const Macro& macro : table.macros) {
        EXPECT_EQ(macro.command, "");
        EXPECT_EQ(macro.name, "");
        EXPECT_EQ(macro.repeat, 1);
    }
    EXPECT_EQ(MacroTable::read(9).command, "");
}

// read and buttonText number macros from 1, so macros[7] is macro 8 and macros[4] writes
// Macro5Repeat. A repeat outside 1 to 10000 makes save return false, report row 4 counted from 0,
// show one message and store nothing at all, not even the valid macro 8.
TEST(MacroTableTest, SavesAllValuesOnlyWhenEveryRepeatCountIsInRange) {
    for (auto [repeat, accepted] :
         {std::pair{1, true}, {10000, true}, {0, false}, {10001, false}}) {
        TestContext context;
        MacroTable table = MacroTable::load();
        table.macros[7] = {"Id", "*IDN?", 3};
        table.macros[4].repeat = repeat;
        EXPECT_EQ(table.save(), accepted) << repeat;
        EXPECT_EQ(table.invalidRow(), accepted ? -1 : 4);
        EXPECT_EQ(context.profile.contains("Macros", "Macro8"), accepted);
        if (accepted) {
            EXPECT_EQ(context.profile.getString("Macros", "Macro8Name", ""), "Id");
            EXPECT_EQ(context.profile.getString("Macros", "Macro5Repeat", ""),
                      std::to_string(repeat));
            EXPECT_EQ(MacroTable::buttonText(8), "Id");
            EXPECT_EQ(MacroTable::read(8).repeat, 3);
        } else {
            ASSERT_EQ(context.ui.messages.size(), 1u);
            EXPECT_THAT(context.ui.messages[0].text, HasSubstr("between 1 and 10000"));
        }
    }
}

// runCount clamps the stored repeat: zero or less runs nothing, and more than 10000 runs 10000
// times.
TEST(MacroTableTest, ARunRepeatsTheStoredCountUpToTheEditorsLimit) {
    EXPECT_EQ(MacroTable::runCount({"", "", 0}), 0);
    EXPECT_EQ(MacroTable::runCount({"", "", -3}), 0);
    EXPECT_EQ(MacroTable::runCount({"", "", 7}), 7);
    EXPECT_EQ(MacroTable::runCount({"", "", 2000000}), 10000);
}

// Only the low byte counts, so 0x1FF shows as "0xff" and eight ones. The hex form always has two
// lower-case digits after "0x".
TEST(SerialPollValuesTest, ShowsTheLowByteInHexAndBinary) {
    struct Case {
        uint16_t value;
        const char* hex;
        const char* binary;
    };
    for (const Case& c : std::initializer_list<Case>{{0x41, "0x41", "01000001"},
                                                     {0x00, "0x00", "00000000"},
                                                     {0x80, "0x80", "10000000"},
                                                     {0x1FF, "0xff", "11111111"}}) {
        EXPECT_EQ(SerialPollValues::hex(c.value), c.hex);
        EXPECT_EQ(SerialPollValues::binary(c.value), c.binary);
    }
}

// poll puts the link's serial-poll answer in the first of the five values and leaves the other
// four untouched.
TEST(SerialPollValuesTest, TheStatusByteComesFromTheLinkAndTheRestStayZero) {
    TerminalTestLink link;
    link.statusByte = 0x41;
    SerialPollValues poll;
    EXPECT_THAT(poll.values, ElementsAre(0, 0, 0, 0, 0));
    ASSERT_TRUE(poll.poll(link));
    EXPECT_THAT(poll.values, ElementsAre(0x41, 0, 0, 0, 0));
}

}  // namespace
}  // namespace corvix
