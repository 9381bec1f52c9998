// SPDX-License-Identifier: MIT
// Commands and text replies as corvix-cli's write, query and read send and show them, against
// an instrument whose replies are crafted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "comm/InstrumentQuery.h"
#include "comm/NetworkLink.h"
#include "support/HostilePeer.h"
#include "support/TestContext.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;

namespace corvix {
namespace {

using Block = test::HostilePeer::Block;
using After = test::HostilePeer::After;

// One crafted reply to *IDN?, with what query should return, keep and show for it.
struct QueryCase {
    const char* name;
    std::vector<Block> blocks;  // the reply to "*IDN?"; none: the instrument's own
    After after;
    bool whole;
    testing::Matcher<const std::string&> reply;
    const char* message;  // the regular expression the one message shown matches; null: none
};

// The NUL case spells out its 13 bytes with an explicit length, since the literal would otherwise
// end at the NUL; the message counts the 6 characters *IDN V before it. The endless reply is kept
// up to kReplyCapacity, 1048576 bytes, and a block declaring 0xFFFFFFFF bytes makes the read fail
// with nothing kept.
std::vector<QueryCase> queryCases() {
    return {
        {"the instrument's own",
         {},
         After::Answer,
         true,
         StartsWith("*IDN VIREON,KA354,"),
         nullptr},
        {"a NUL byte",
         {{std::string("*IDN V\0IREON\n", 13)}},
         After::Answer,
         false,
         std::string("*IDN V\0IREON\n", 13),
         "The reply holds a NUL byte after 6 characters: .*"},
        {"endless",
         {},
         After::Endless,
         false,
         std::string(InstrumentQuery::kReplyCapacity, 'A'),
         "The reply is longer than 1048576 bytes: .*"},
        {"a block declaring 4 GiB",
         {{"*IDN V", 0xFFFFFFFFL}},
         After::Answer,
         false,
         IsEmpty(),
         "read failed \\(status 0x[0-9A-F]{4}, error [0-9]+\\) on 127\\.0\\.0\\.1:[0-9]+"},
    };
}

TEST(InstrumentQueryTest, AReplyThatIsNotWholeTextIsKeptAsItCameAndExplained) {
    for (const QueryCase& c : queryCases()) {
        SCOPED_TRACE(c.name);
        test::TestContext context;
        std::vector<test::HostilePeer::Rule> rules;
        // A rule is added only when the case changes the reply, so the first case gets the peer's
        // default answer.
        if (!c.blocks.empty() || c.after != After::Answer) {
            rules.push_back({"*IDN?", [c](const std::string&) { return c.blocks; }, c.after});
        }
        test::HostilePeer peer(rules);
        NetworkLink link(peer.resource().substr(4));
        link.SetTimeout(1.0f);
        std::string reply;
        // query returns true only when the reply arrived whole as text, but the reply is kept
        // either way.
        EXPECT_EQ(InstrumentQuery(link).query("*IDN?", reply), c.whole);
        // Printing only 80 characters keeps a 1 MiB reply out of the failure output.
        EXPECT_TRUE(c.reply.Matches(reply)) << reply.substr(0, 80);
        if (c.message) {
            ASSERT_EQ(context.ui.messages.size(), 1u);
            EXPECT_TRUE(std::regex_match(context.ui.messages[0].text, std::regex(c.message)))
                << context.ui.messages[0].text;
        } else {
            EXPECT_THAT(context.ui.messageTexts(), IsEmpty());
        }
    }
}

TEST(InstrumentQueryTest, ALinkThatFailsNamesTheOperationAndWhy) {
    test::TestContext context;
    std::string address;
    {
        // Destroyed at the end of this block, so its address refuses connections.
        test::HostilePeer gone({});
        address = gone.resource().substr(4);
    }
    NetworkLink link(address);
    link.SetTimeout(0.5f);
    std::string reply;
    EXPECT_FALSE(InstrumentQuery(link).query("*IDN?", reply));
    EXPECT_FALSE(InstrumentQuery(link).read(reply));
    EXPECT_EQ(reply, "");
    // Each failing operation adds one message naming the operation, the address and the cause:
    // write for the query, read for the plain read.
    EXPECT_THAT(
        context.ui.messageTexts(),
        ElementsAre(MatchesRegex("write failed on " + address + ": the connection was refused.*"),
                    MatchesRegex("read failed on " + address + ": .*")));
}

}  // namespace
}  // namespace corvix
