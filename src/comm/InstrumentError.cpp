// SPDX-License-Identifier: MIT
#include "comm/InstrumentError.h"

#include <charconv>

#include "shell/Strings.h"

namespace corvix {

namespace {

struct Meaning {
    InstrumentError::Register which;
    int code;
    StringId text;
};

using R = InstrumentError::Register;

// Each code is looked up only together with its register, so a command error and an execution
// error with the same number mean different things; any pair not listed gets the unknown-code
// text.
constexpr Meaning kMeanings[] = {
    {R::Execution, 21, StringId::ExrNotAllowedNow},
    {R::Execution, 22, StringId::ExrSetupForbids},
    {R::Execution, 23, StringId::ExrOptionMissing},
    {R::Execution, 25, StringId::ExrValueRefused},
    {R::Execution, 26, StringId::ExrNotImplemented},
    {R::Execution, 50, StringId::ExrMediumAbsent},
    {R::Execution, 53, StringId::ExrMediumProtected},
    {R::Execution, 54, StringId::ExrMediumDamaged},
    {R::Command, 1, StringId::CmrUnknownCommand},
    {R::Command, 2, StringId::CmrHeaderNotAllowed},
    {R::Command, 3, StringId::CmrBadNumber},
    {R::Command, 5, StringId::CmrUnknownKeyword},
    {R::Command, 6, StringId::CmrBadString},
    {R::Command, 8, StringId::CmrMissingArgument},
    {R::Command, 10, StringId::CmrBlockExpected},
    {R::Command, 11, StringId::CmrBadBlockCount},
    {R::Command, 12, StringId::CmrBlockEndedEarly},
    {R::Command, 13, StringId::CmrBadHexData},
    {R::Command, 14, StringId::CmrMessageTooLong},
};

// A linear search in which the first match wins.
const char* meaningOf(R which, int code) {
    for (const Meaning& meaning : kMeanings) {
        if (meaning.which == which && meaning.code == code) {
            return text(meaning.text);
        }
    }
    return text(StringId::UnknownErrorCode);
}

}  // namespace

InstrumentError InstrumentError::fromReply(Register which, std::string_view reply) {
    // The header is stripped only when it appears exactly, in upper case with its space: "EXR 25"
    // becomes "25", while "exr 25" stays as it is and reads as no number.
    const std::string_view header = which == R::Execution ? "EXR " : "CMR ";
    if (reply.substr(0, header.size()) == header) {
        reply.remove_prefix(header.size());
    }
    int code = 0;
    // The conversion's result is ignored: without a leading digit or minus sign, including a
    // leading blank, code stays 0 and the error is none(); "25abc" still reads as 25.
    std::from_chars(reply.data(), reply.data() + reply.size(), code);
    return InstrumentError(which, code);
}

std::string InstrumentError::text() const {
    const StringId format = m_register == R::Execution ? StringId::ExecutionErrorReported
                                                       : StringId::CommandErrorReported;
    // Example: execution error 25 fills the execution format with 25 and the text listed for that
    // register and code.
    return formatText(corvix::text(format), m_code, meaningOf(m_register, m_code));
}

}  // namespace corvix
