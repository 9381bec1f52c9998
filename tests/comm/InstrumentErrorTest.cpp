// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "comm/InstrumentError.h"

namespace corvix {
namespace {

using R = InstrumentError::Register;

// Both a bare number and one after the EXR or CMR header are read. A 0, or text that is not a
// number, reports no error, and a code with no sentence of its own gets a generic one.
TEST(InstrumentErrorTest, RegisterRepliesBecomeSentences) {
    const struct {
        R which;
        const char* reply;
        const char* text;  // empty when the reply reports no error
    } cases[] = {
        {R::Execution, "0", ""},
        {R::Execution, "EXR 0", ""},
        {R::Execution, "not a number", ""},
        {R::Execution, "53",
         "The instrument reported execution error 53: the storage medium is write protected."},
        {R::Execution, "EXR 26",
         "The instrument reported execution error 26: the instrument does not implement it."},
        {R::Command, "CMR 1",
         "The instrument reported command error 1: the instrument does not know the command."},
        {R::Command, "77",
         "The instrument reported command error 77: a code this program does not know."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const InstrumentError error = InstrumentError::fromReply(c.which, c.reply);
        // text() is compared only when none() is false, so a reply reporting no error must match
        // the empty expected text.
        EXPECT_EQ(error.none() ? std::string() : error.text(), c.text);
    }
}

}  // namespace
}  // namespace corvix
