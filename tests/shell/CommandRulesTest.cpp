// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "comm/IdentificationRecord.h"
#include "shell/CommandRules.h"
#include "shell/MainCommands.h"

namespace corvix {
namespace {

TEST(CommandRulesTest, TheNewerGenerationLimitsClockFirmwareStorageAndFrontPanel) {
    // Each row gives model family, build and mass-storage flag, then the expected answer for the
    // clock, both firmware commands, mass storage and the front panel. In the rows shown, only
    // family 1 withholds any of them.
    struct Case {
        int family;
        int build;
        bool massStorage;
        bool clock, firmware, storage, frontPanel;
    };
    // With family 1, build 20000 allows none of the four. Build 40000 with mass storage allows
    // storage and front panel. Builds -1 and 36000 allow only the front panel. Families 0 and 2
    // allow all four.
    for (const Case& c : std::initializer_list<Case>{
             {1, 20000, false, false, false, false, false},
             {1, 40000, true, false, false, true, true},
             {1, -1, false, false, false, false, true},
             {1, 36000, false, false, false, false, true},
             {0, 20000, false, true, true, true, true},
             {2, 20000, false, true, true, true, true},
         }) {
        IdentificationRecord ident;
        ident.modelFamily = c.family;
        ident.buildNumber = c.build;
        ident.massStorageCapable = c.massStorage;
        // The trace tags each failure with its row's family and build, since every row runs inside
        // one test.
        SCOPED_TRACE(testing::Message() << "family " << c.family << " build " << c.build);
        EXPECT_EQ(CommandRules::allowed(cmd::kSetClock, ident), c.clock);
        EXPECT_EQ(CommandRules::allowed(cmd::kFirmwareFromFile, ident), c.firmware);
        EXPECT_EQ(CommandRules::allowed(cmd::kFirmwareWizard, ident), c.firmware);
        EXPECT_EQ(CommandRules::allowed(cmd::kNewMassStorage, ident), c.storage);
        EXPECT_EQ(CommandRules::allowed(cmd::kNewFrontPanel, ident), c.frontPanel);
        // A new terminal is expected in every row, whatever the family, build or storage flag.
        EXPECT_TRUE(CommandRules::allowed(cmd::kNewTerminal, ident));
    }
}

}  // namespace
}  // namespace corvix
