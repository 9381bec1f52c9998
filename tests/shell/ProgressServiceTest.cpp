// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/ProgressService.h"
#include "support/TestContext.h"

using corvix::test::TestContext;
using testing::ElementsAre;

namespace corvix {
namespace {

TEST(ProgressServiceTest, TheCallbackMovesTheBarByTheRememberedTotal) {
    TestContext context;
    ProgressService service;
    // A false last argument leaves the cancel button shown, as the check of showCancel below
    // confirms.
    ProgressCallback callback = service.OpenProgress("Reading", "C1", 4000, false);
    // A second argument of -1 announces no new total. The position is 500 * 100 / 4000 = 12.5, cut
    // to 12.
    EXPECT_EQ(callback(500, -1), 0);
    EXPECT_EQ(service.window()->position(), 12);
    // A first argument of -1 with 2000 replaces the remembered total and puts the bar back to 0,
    // which is the third recorded position.
    EXPECT_EQ(callback(-1, 2000), 0);  // announces a new total
    EXPECT_EQ(service.rememberedTotal(), 2000);
    EXPECT_EQ(callback(1500, -1), 0);
    // 1500 of the new total 2000 gives 1500 * 100 / 2000 = 75.
    EXPECT_EQ(service.window()->position(), 75);
    EXPECT_EQ(callback(3000, -1), 0);  // more than announced: the bar stays full
    EXPECT_EQ(service.window()->position(), 100);
    ASSERT_EQ(context.ui.progress.size(), 1u);
    // The first recorded position, 0, is where the window starts when OpenProgress creates it.
    EXPECT_THAT(context.ui.progress[0].positions, ElementsAre(0, 12, 0, 75, 100));
    EXPECT_EQ(context.ui.progress[0].caption, "Reading");
    EXPECT_TRUE(context.ui.progress[0].showCancel);
}

TEST(ProgressServiceTest, LargeTransfersDoNotOverflowThePercentage) {
    TestContext context;
    ProgressService service;
    ProgressCallback callback = service.OpenProgress("Reading", "", 0, true);
    // With a total of 0 the bar stays at 0 instead of dividing by zero.
    EXPECT_EQ(callback(100, -1), 0);  // no total known: the bar does not move
    EXPECT_EQ(service.window()->position(), 0);
    callback(-1, 200000000);
    // 100000000 * 100 is 10000000000, beyond the 2147483647 an int holds, yet the position comes
    // out as 50 of 200000000.
    callback(100000000, -1);
    EXPECT_EQ(service.window()->position(), 50);
}

TEST(ProgressServiceTest, CancelAbortsThroughTheCallbackAndEveryCallPumps) {
    TestContext context;
    ProgressService service;
    ProgressCallback callback = service.OpenProgress("Writing", "", 100, false);
    // The fake interface reports a cancel once it has been pumped three times.
    context.ui.cancelAfterPumps = 3;
    EXPECT_EQ(callback(10, -1), 0);  // setPos and the cancel query each pump
    // The second call pushes the pump count past three, so the callback returns 1 and the service
    // remembers the cancel.
    EXPECT_EQ(callback(20, -1), 1);
    EXPECT_TRUE(service.IsCancelled());
    EXPECT_EQ(context.ui.progress[0].pumps, 5);
}

TEST(ProgressServiceTest, AHiddenCancelNeverCancelsAndAClosedWindowNeverAborts) {
    TestContext context;
    ProgressService service;
    // A true last argument hides the cancel button. Even with the fake ready to cancel at once,
    // the callback returns 0.
    ProgressCallback callback = service.OpenProgress("Writing", "", 100, true);
    context.ui.cancelAfterPumps = 0;
    EXPECT_EQ(callback(10, -1), 0);
    EXPECT_FALSE(context.ui.progress[0].showCancel);
    service.Close();
    EXPECT_FALSE(context.ui.progress[0].open);
    // The callback stays callable after Close and still returns 0.
    EXPECT_EQ(callback(20, -1), 0);
    EXPECT_FALSE(service.IsCancelled());
}

TEST(ProgressWindowTest, SteppingWrapsLikeAProgressBar) {
    TestContext context;
    // The recorded positions 0, 2, 0 show the start at 0, one step of 2, then a wrap back to 0
    // where a second step would pass 3.
    ProgressWindow window(context.ui, "c", "t", 0, 3, 2, true);
    window.stepIt();
    window.stepIt();
    window.setText("next");
    EXPECT_THAT(context.ui.progress[0].positions, ElementsAre(0, 2, 0));
    EXPECT_EQ(context.ui.progress[0].text, "next");
}

}  // namespace
}  // namespace corvix
