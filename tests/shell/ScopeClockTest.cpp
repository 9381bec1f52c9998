// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/NetworkLink.h"
#include "shell/ScopeClock.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

TEST(ScopeClockTest, TheDateCommandNamesDayMonthYearAndTime) {
    // tm_mon counts from 0 and tm_year from 1900, so 2 gives MAR and 2026 - 1900 gives 2026. Day
    // and time fields appear without leading zeros, so hour 0 is written as "0".
    std::tm local{};
    local.tm_mday = 5;
    local.tm_mon = 2;
    local.tm_year = 2026 - 1900;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    EXPECT_EQ(ScopeClock::command(local), "DATE 5,MAR,2026,14,7,9");
    local.tm_mon = 11;
    local.tm_hour = 0;
    EXPECT_EQ(ScopeClock::command(local), "DATE 5,DEC,2026,0,7,9");
}

TEST(ScopeClockTest, SettingTheClockSendsOneDateCommand) {
    test::TestContext context;
    test::NetworkInstrument instrument;
    NetworkLink link(instrument.address());
    // set returns 1 here. Waiting for the operation to complete before reading the log leaves two
    // entries, and only the first, the DATE command, is checked.
    ASSERT_EQ(ScopeClock::set(link), 1);
    link.WaitForOPC();
    ASSERT_EQ(instrument.engine.commandLog().size(), 2u);
    EXPECT_THAT(instrument.engine.commandLog()[0], testing::StartsWith("DATE "));
}

}  // namespace
}  // namespace corvix
