// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "comm/LinkWait.h"
#include "comm/NetworkLink.h"
#include "comm/PtyPeer.h"
#include "comm/SerialLink.h"
#include "shell/BusyOperation.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "support/NetworkInstrument.h"
#include "support/TestContext.h"

namespace corvix {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The person clicks the busy window's Cancel on its fourth pump.
constexpr int kCancelOnPump = 4;

// One wait that would take seconds: on a link, a query that gets no answer in time.
struct SlowWait {
    const char* name;
    // Returns whether the wait ended as a success.
    std::function<bool()> run;
};

// Answers a query 3 s late, over a real socket.
bool slowNetworkQuery() {
    sim::NetworkOptions options;
    options.faults.replyDelayMs = 3000;
    test::NetworkInstrument instrument("classic", options);
    NetworkLink link(instrument.address());
    char reply[64];
    bool answered = link.WriteString("*IDN?") && link.ReadString(reply, 63);
    int status = 0;
    int error = 0;
    int count = 0;
    link.GetStatus(status, error, count);
    // A cancelled read is no time-out.
    EXPECT_EQ(status & (status::kError | status::kTimeout), status::kError);
    return answered;
}

// A serial line whose instrument never answers.
bool silentSerialQuery() {
    test::PtyPeer peer;
    SerialLink link(peer.path(), "");
    char reply[64];
    return link.WriteString("*IDN?") && link.ReadString(reply, 63);
}

bool settleDelay() {
    return LinkWait::pause(std::chrono::seconds(3)) == WaitOutcome::Ready;
}

class LinkWaitTest : public ::testing::TestWithParam<SlowWait> {
protected:
    test::TestContext context;
};

// Every wait keeps the program's events flowing at least every 200 ms, shows the busy
// window once it has taken 300 ms, and ends within 500 ms of the Cancel clicked there.
TEST_P(LinkWaitTest, PumpsInSlicesAndEndsOnCancel) {
    context.ui.cancelAfterPumps = kCancelOnPump;
    Clock::time_point last = Clock::now();
    Clock::duration longestGap{};
    Clock::time_point cancelledAt{};
    context.ui.onPump = [&] {
        Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, now - last);
        last = now;
        if (!context.ui.progress.empty() && context.ui.progress[0].pumps == kCancelOnPump) {
            cancelledAt = now;
        }
    };
    bool succeeded = true;
    {
        BusyOperation operation;
        succeeded = GetParam().run();
        EXPECT_TRUE(BusyOperation::cancelled());
    }
    Clock::time_point ended = Clock::now();
    longestGap = std::max(longestGap, ended - last);

    EXPECT_FALSE(succeeded);
    ASSERT_EQ(context.ui.progress.size(), 1u);
    const auto& busy = context.ui.progress[0];
    EXPECT_EQ(busy.text, text(StringId::WaitingForInstrument));
    EXPECT_TRUE(busy.showCancel);
    EXPECT_FALSE(busy.open);
    EXPECT_GE(busy.pumps, kCancelOnPump);
    EXPECT_LT(longestGap, milliseconds(200));
    EXPECT_LT(ended - cancelledAt, milliseconds(500));
    EXPECT_FALSE(BusyOperation::running());
}

INSTANTIATE_TEST_SUITE_P(Waits, LinkWaitTest,
                         ::testing::Values(SlowWait{"Network", slowNetworkQuery},
                                           SlowWait{"Serial", silentSerialQuery},
                                           SlowWait{"Settle", settleDelay}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the operation is cancelled, a later wait in it ends without waiting, so the
// operation goes on straight to putting the instrument's settings back.
TEST(LinkWaitCancelTest, LaterWaitsOfACancelledOperationEndAtOnce) {
    test::TestContext context;
    context.ui.cancelAfterPumps = 1;
    BusyOperation operation;
    EXPECT_EQ(LinkWait::pause(std::chrono::seconds(3)), WaitOutcome::Cancelled);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(LinkWait::pause(std::chrono::seconds(3)), WaitOutcome::Cancelled);
    EXPECT_LT(Clock::now() - start, milliseconds(500));
}

// A progress window the operation opened itself pumps and cancels its waits; no busy window
// is stacked on it.
TEST(LinkWaitCancelTest, AnOpenProgressWindowIsTheOneThatCancels) {
    test::TestContext context;
    context.ui.cancelAfterPumps = kCancelOnPump;
    ProgressWindow own(context.ui, "Scope Wizard", "Searching", 0, 4, 1, true);
    EXPECT_EQ(LinkWait::pause(std::chrono::seconds(3)), WaitOutcome::Cancelled);
    ASSERT_EQ(context.ui.progress.size(), 1u);
    EXPECT_EQ(context.ui.progress[0].pumps, kCancelOnPump);
}

}  // namespace
}  // namespace corvix
