// SPDX-License-Identifier: MIT
#include "engine/IdentificationCommands.h"

#include "engine/CommandContext.h"
#include "engine/Preset.h"
#include "engine/Text.h"

#include <algorithm>

namespace corvix::sim {

namespace {

// A query whose answer is one text of the preset.
CommandHandler presetText(std::string_view Preset::*field) {
    // The lambda keeps the member pointer, so one helper serves every query whose answer is a
    // single preset text, e.g. &Preset::identity for "*IDN?".
    return
        [field](CommandContext& context) { context.reply(context.instrument().preset().*field); };
}

void optionPresent(CommandContext& context) {
    const std::string option = Text::normalized(context.command().arguments);
    if (option.empty()) {
        // Only an empty argument is a command error; any other text is looked up and answered.
        return context.commandError(CommandError::MissingArgument);
    }
    const auto& installed = context.instrument().preset().installedOptions;
    // The argument must equal an installed option exactly after Text::normalized; no partial match
    // counts.
    const bool present = std::find(installed.begin(), installed.end(), option) != installed.end();
    context.reply(present ? "1" : "0");
}

// The automation bridge answers "return = app.<property>" statements; its answer is the value
// alone, never preceded by a command header.
void script(CommandContext& context) {
    // Only a statement in exactly one field is accepted; zero or several fields give a parameter
    // error below.
    const auto fields = context.fields();
    std::string statement;
    for (char c : fields.empty() ? std::string() : fields.front()) {
        // All whitespace is removed, so "return = app.Version" becomes "return=app.Version" and
        // passes the prefix test.
        if (!Text::isSpace(c)) {
            statement += c;
        }
    }
    constexpr std::string_view kReturn = "RETURN=APP.";
    // rfind with start 0 is a prefix test: it returns 0 only when the upper-cased statement begins
    // with "RETURN=APP.".
    if (fields.size() != 1 || Text::upper(statement).rfind(kReturn, 0) != 0) {
        return context.executionError(ExecutionError::ParameterError);
    }
    const std::string property = Text::upper(statement.substr(kReturn.size()));
    // Property names match in any case; the first matching entry answers, and an unknown name
    // falls through to a parameter error.
    for (const ScriptProperty& entry : context.instrument().preset().scriptProperties) {
        if (Text::upper(entry.name) == property) {
            return context.replyBare(entry.value);
        }
    }
    context.executionError(ExecutionError::ParameterError);
}

}  // namespace

std::string IdentificationCommands::answerForeign(Instrument& instrument, std::string_view message,
                                                  Port port) {
    // The message is trimmed and normalized once, then compared with each upper-cased entry; the
    // first match decides.
    const std::string wanted = Text::normalized(Text::trim(message));
    for (const ForeignMessage& entry : instrument.preset().foreignMessages) {
        if (Text::upper(entry.message) != wanted) {
            continue;
        }
        // A matching entry with an empty reply answers nothing and records no error, unlike a
        // message with no entry at all.
        if (entry.reply.empty()) {
            return {};
        }
        // The serial port ends the reply with the configured RS232 output terminator ("\r\n" by
        // default); every other port ends it with a line feed.
        return std::string(entry.reply) +
               (port == Port::Serial ? instrument.rs232.outputEnd : std::string("\n"));
    }
    // An unmatched foreign message counts as an unknown header, sets the command error bit and
    // sends no reply.
    instrument.recordCommandError(CommandError::UnknownHeader);
    return {};
}

void IdentificationCommands::install(CommandTable& table) {
    using F = CommandForm;
    // The fourth field carries the feature flags that Preset::has tests elsewhere; the two common
    // queries carry 0, the "$$" queries kVendorCommands and "VBS" kScripting.
    table.add({"*IDN", "", F::Query, 0, presetText(&Preset::identity)});
    table.add({"*OPT", "", F::Query, 0, presetText(&Preset::options)});
    table.add({"$$IDN", "", F::Query, kVendorCommands, presetText(&Preset::extendedIdentity)});
    table.add({"$$SY_MEMORY_INFO", "", F::Query, kVendorCommands, presetText(&Preset::memoryInfo)});
    table.add({"$$OP_PRE", "$$OP_PRESENT", F::Query, kVendorCommands, optionPresent});
    table.add({"VBS", "", F::Query, kScripting, script});
}

}  // namespace corvix::sim
