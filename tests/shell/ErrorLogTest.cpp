// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/ErrorLog.h"
#include "support/TestContext.h"

using corvix::test::TestContext;

namespace corvix {
namespace {

TEST(ErrorLogTest, EntriesAreAppendedAsCrLfLines) {
    TestContext context;
    context.data.write("data", "");  // the data folder is a file: the log cannot open
    logError("lost");
    EXPECT_TRUE(context.ui.messages.empty()) << "an unopenable log is passed over silently";
    std::remove(context.data.file("data").c_str());

    logError("first");
    logError("second");
    EXPECT_EQ(context.data.read("data/Corvix.TXT"), "first\r\nsecond\r\n");
    EXPECT_TRUE(context.ui.messages.empty());
}

}  // namespace
}  // namespace corvix
