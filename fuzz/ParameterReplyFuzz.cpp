// SPDX-License-Identifier: MIT
// Arbitrary bytes as an instrument's answers to a parameter snapshot's re-evaluation: each line
// is the reply to one "PACU 1,...;PAVA? CUST1" in turn, until the bytes run out as a time-out
// would. Whatever comes, each reply fills at most the row's value and state, and the exchange
// stops at the first failed read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "QuietContext.h"
#include "ReplyLink.h"
#include "snapshot/ParameterEvaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (corvix::fuzz::installQuietContext(), true);
    (void)quiet;
    corvix::fuzz::ReplyLink link(std::string_view(reinterpret_cast<const char*>(data), size),
                                 false);
    std::string value, state;
    while (
        corvix::ParameterEvaluation::evaluate(link, "PACU 1,AMPL,C1;PAVA? CUST1", value, state)) {
        if (value.size() > corvix::ParameterEvaluation::kReplyCapacity ||
            state.size() > corvix::ParameterEvaluation::kReplyCapacity) {
            __builtin_trap();
        }
    }
    return 0;
}
