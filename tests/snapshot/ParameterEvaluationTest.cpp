// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "snapshot/CParameterList.h"
#include "snapshot/CParameterResults.h"
#include "snapshot/ParameterEvaluation.h"
#include "snapshot/SnapshotDatabase.h"

namespace corvix {
namespace {

// Checks ParameterEvaluation's two halves against tables of cases. command builds the instrument
// query from a CParameterList definition and a CParameterResults row. applyReply copies fields of
// a reply into a value and a state. Each case runs on fresh objects, and a failed expectation
// names the parameter or reply it came from.
TEST(ParameterEvaluationTest, CommandCarriesTheSourcesAndTheNamedArguments) {
    struct Case {
        const char* name;
        int sources;
        std::array<const char*, 4> argumentNames;
        const char* expected;
    };
    // The sources count picks how many of C1 and C4 follow the name: TIME with 0 gets none, RISE
    // with 1 gets ",C1", and DDLY with 2 gets ",C1,C4". Each argument slot whose definition name
    // is empty drops the matching value from m_args.
    const Case cases[] = {
        {"AMPL", 1, {"", "", "", ""}, "PACU 1,AMPL,C1;PAVA? CUST1"},
        {"TIME", 0, {"", "", "", ""}, "PACU 1,TIME;PAVA? CUST1"},
        {"RISE", 1, {"Lower", "Upper", "", ""}, "PACU 1,RISE,C1,10,90;PAVA? CUST1"},
        // An argument the definition does not name is left out, even between named ones.
        {"RISE", 1, {"Lower", "", "Third", ""}, "PACU 1,RISE,C1,10,x3;PAVA? CUST1"},
        {"DDLY", 2, {"", "", "", ""}, "PACU 1,DDLY,C1,C4;PAVA? CUST1"},
        {"DTLEV", 2, {"S1", "L1", "S2", "L2"}, "PACU 1,DTLEV,C1,C4,10,90,x3,x4;PAVA? CUST1"},
    };
    SnapshotDatabase database;
    for (const Case& c : cases) {
        CParameterList definition(database);
        definition.m_shortName = c.name;
        definition.m_sources = c.sources;
        for (size_t i = 0; i < 4; ++i) {
            definition.m_arguments[i].name = c.argumentNames[i];
        }
        CParameterResults result(database);
        result.m_source1 = "C1";
        result.m_source2 = "C4";
        // The same four values are offered to every case, so which of them appear in the expected
        // command shows only which definition names were set.
        result.m_args = {"10", "90", "x3", "x4"};
        EXPECT_EQ(ParameterEvaluation::command(definition, result), c.expected) << c.name;
    }
}

TEST(ParameterEvaluationTest, ReplyFieldsTwoAndThreeBecomeValueAndState) {
    struct Case {
        const char* reply;
        const char* value;
        const char* state;
    };
    // Field two goes to value and field three to state, each only when present. "CUST1,2.5E+0"
    // sets the value and keeps the old state, a reply without a comma changes nothing, present but
    // empty fields overwrite with empty, and only one trailing newline is cut, so "NP\n\n" leaves
    // "NP\n".
    const Case cases[] = {
        {"CUST1,1.234E-3,OK\n", "1.234E-3", "OK"},
        {"CUST1,1.234E-3,OK", "1.234E-3", "OK"},
        {"CUST1,UNDEF,NP\n\n", "UNDEF", "NP\n"},
        {"CUST1,2.5E+0\n", "2.5E+0", "old state"},
        {"CUST1\n", "old value", "old state"},
        {"", "old value", "old state"},
        {"CUST1,,\n", "", ""},
        {"CUST1,1.0E+3,OK,extra\n", "1.0E+3", "OK"},
    };
    for (const Case& c : cases) {
        // Both start non-empty so a case can tell a field that was left alone from one that was
        // set to empty.
        std::string value = "old value";
        std::string state = "old state";
        ParameterEvaluation::applyReply(c.reply, value, state);
        EXPECT_EQ(value, c.value) << c.reply;
        EXPECT_EQ(state, c.state) << c.reply;
    }
}

}  // namespace
}  // namespace corvix
