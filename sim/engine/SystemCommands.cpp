// SPDX-License-Identifier: MIT
#include "engine/SystemCommands.h"

#include "engine/CommandContext.h"
#include "engine/Preset.h"
#include "engine/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

namespace corvix::sim {

namespace {

// Pairs a wire keyword with the enum value it stands for, so one table serves both directions:
// name to value when a setting is changed, and value to name when a query replies.
template <typename Value>
struct Keyword {
    std::string_view name;
    Value value;
};

constexpr Keyword<HeaderMode> kHeaderModes[] = {
    {"OFF", HeaderMode::Off}, {"SHORT", HeaderMode::Short}, {"LONG", HeaderMode::Long}};
constexpr Keyword<ByteOrder> kByteOrders[] = {{"HI", ByteOrder::High}, {"LO", ByteOrder::Low}};
// Indexed by tm_mon (0 to 11), so the same table prints the clock month and parses the month name
// of "DATE".
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Compared against the first "$$SY_XY" field after it is upper-cased, so the action name is
// matched without regard to case.
constexpr std::string_view kPointerActions[] = {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLKE"};

// Linear scan that returns the first entry holding value, or an empty view when no entry does,
// which a query would then send as an empty reply.
template <typename Value, std::size_t N>
std::string_view keywordName(const Keyword<Value> (&table)[N], Value value) {
    for (const auto& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

// Sets a keyword-valued setting, or records why the argument was refused.
template <typename Value, std::size_t N>
void setKeyword(CommandContext& context, const Keyword<Value> (&table)[N], Value& target) {
    // Normalizing trims, upper-cases and collapses blanks, so " short " matches "SHORT"; an
    // argument of blanks alone becomes empty and is reported as missing rather than unknown.
    const std::string word = Text::normalized(context.command().arguments);
    if (word.empty()) {
        return context.commandError(CommandError::MissingArgument);
    }
    // On any refusal target is left untouched, so a bad argument keeps the previous setting.
    for (const auto& entry : table) {
        if (entry.name == word) {
            target = entry.value;
            return;
        }
    }
    context.commandError(CommandError::UnknownKeyword);
}

void headerMode(CommandContext& context) {
    Instrument& instrument = context.instrument();
    if (context.command().query) {
        return context.reply(keywordName(kHeaderModes, instrument.headerMode));
    }
    setKeyword(context, kHeaderModes, instrument.headerMode);
}

void byteOrder(CommandContext& context) {
    Instrument& instrument = context.instrument();
    if (context.command().query) {
        return context.reply(keywordName(kByteOrders, instrument.byteOrder));
    }
    setKeyword(context, kByteOrders, instrument.byteOrder);
}

void operationComplete(CommandContext& context) {
    if (context.command().query) {
        // The query answers 1 unconditionally; only the set form touches state, by raising the
        // operation-complete bit through setEventStatus.
        return context.reply("1");
    }
    context.instrument().setEventStatus(Instrument::kOperationComplete);
}

// A register that a query reads and clears.
CommandHandler readAndClear(unsigned (Instrument::*take)()) {
    return [take](CommandContext& context) {
        context.reply(std::to_string((context.instrument().*take)()));
    };
}

// Same wrapper for registers whose take method returns int; the two overloads differ only in the
// member pointer type they accept.
CommandHandler readAndClear(int (Instrument::*take)()) {
    return [take](CommandContext& context) {
        context.reply(std::to_string((context.instrument().*take)()));
    };
}

// An enable mask: the query reads it, the command sets it to a number up to max.
CommandHandler enableMask(unsigned (Instrument::*get)() const, void (Instrument::*set)(unsigned),
                          long max) {
    return [get, set, max](CommandContext& context) {
        Instrument& instrument = context.instrument();
        if (context.command().query) {
            return context.reply(std::to_string((instrument.*get)()));
        }
        // Text::integer accepts surrounding blanks and a leading plus, and refuses fractions or
        // trailing text, so with max 255 "+17" sets 17 while "17.5", "-1" and "256" all give
        // IllegalNumber.
        const auto value = Text::integer(context.command().arguments);
        if (!value || *value < 0 || *value > max) {
            return context.commandError(CommandError::IllegalNumber);
        }
        (instrument.*set)(static_cast<unsigned>(*value));
    };
}

std::optional<std::tm> parseDate(const std::vector<std::string>& fields) {
    // Exactly six fields in the order day, month name, year, hour, minute, second; any other count
    // is refused.
    if (fields.size() != 6) {
        return std::nullopt;
    }
    int month = -1;
    // The month is matched case-insensitively against the three-letter names; no match leaves -1,
    // which the check below refuses.
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (Text::upper(fields[1]) == kMonths[i]) {
            month = static_cast<int>(i);
        }
    }
    const auto day = Text::integer(fields[0]);
    const auto year = Text::integer(fields[2]);
    const auto hour = Text::integer(fields[3]);
    const auto minute = Text::integer(fields[4]);
    const auto second = Text::integer(fields[5]);
    // Only the year gets an explicit range here; the day and the time fields are checked by the
    // round trip below.
    if (month < 0 || !day || !year || !hour || !minute || !second || *year < 1970 || *year > 2199) {
        return std::nullopt;
    }
    std::tm wanted{};
    wanted.tm_mday = static_cast<int>(*day);
    wanted.tm_mon = month;
    wanted.tm_year = static_cast<int>(*year - 1900);
    wanted.tm_hour = static_cast<int>(*hour);
    wanted.tm_min = static_cast<int>(*minute);
    wanted.tm_sec = static_cast<int>(*second);
    // A date such as 31 FEB would be carried into March: refuse it instead.
    std::tm check = wanted;
    // timegm carries out-of-range fields into the next larger unit and gmtime_r converts back, so
    // any field that changed was out of range: hour 24 on day 10 returns as hour 0 of day 11 and
    // is refused, and a negative minute borrows from the hour the same way.
    const std::time_t time = timegm(&check);
    std::tm back{};
    gmtime_r(&time, &back);
    const bool exact = back.tm_mday == wanted.tm_mday && back.tm_mon == wanted.tm_mon &&
                       back.tm_hour == wanted.tm_hour && back.tm_min == wanted.tm_min &&
                       back.tm_sec == wanted.tm_sec;
    // The fields as given are returned, not the normalized copy, so only a date that survived the
    // round trip unchanged reaches setClock.
    return exact ? std::optional<std::tm>(wanted) : std::nullopt;
}

void date(CommandContext& context) {
    Instrument& instrument = context.instrument();
    if (context.command().query) {
        // Replies as day,MON,year,hour,minute,second with the month name from kMonths, the same
        // six fields the set form parses, so a reply can be sent back as a command.
        const std::tm now = instrument.clock();
        char text[64];
        std::snprintf(text, sizeof text, "%d,%s,%d,%d,%d,%d", now.tm_mday,
                      kMonths[static_cast<std::size_t>(now.tm_mon)].data(), now.tm_year + 1900,
                      now.tm_hour, now.tm_min, now.tm_sec);
        return context.reply(text);
    }
    const auto wallTime = parseDate(context.fields());
    if (!wallTime) {
        // Every parse failure, including a wrong field count or an unknown month, is reported as
        // IllegalNumber.
        return context.commandError(CommandError::IllegalNumber);
    }
    instrument.setClock(*wallTime);
}

// Rebuilds the argument with plain commas, for example "1" and "2" give "1,2"; quotes that
// Text::fields removed are not restored.
std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) {
        text += (text.empty() ? "" : ",") + field;
    }
    return text;
}

void frontPanel(CommandContext& context) {
    const auto fields = context.fields();
    // One or two fields are accepted; both an empty argument and a third field are reported as
    // MissingArgument.
    if (fields.empty() || fields.size() > 2) {
        return context.commandError(CommandError::MissingArgument);
    }
    for (const std::string& field : fields) {
        if (!Text::number(field)) {
            return context.commandError(CommandError::IllegalNumber);
        }
    }
    // Stored in the rejoined form, so " 12 , 3 " is kept as "12,3"; Text::number accepts any
    // finite decimal, so "1.5" passes as well.
    context.instrument().frontPanelCodes.push_back(joined(fields));
}

void pointer(CommandContext& context) {
    auto fields = context.fields();
    if (fields.size() != 3) {
        return context.commandError(CommandError::MissingArgument);
    }
    // The upper-cased action is written back into the field, so the recorded event always shows
    // the canonical spelling.
    fields[0] = Text::upper(fields[0]);
    if (std::find(std::begin(kPointerActions), std::end(kPointerActions), fields[0]) ==
        std::end(kPointerActions)) {
        return context.commandError(CommandError::UnknownKeyword);
    }
    for (std::size_t i = 1; i < 3; ++i) {
        const auto value = Text::number(fields[i]);
        if (!value) {
            return context.commandError(CommandError::IllegalNumber);
        }
        // A coordinate that is not a number is a command error, one outside 0 to 1 an execution
        // error: "LBUTTONUP,0.5,1.2" gives ParameterError.
        if (*value < 0.0 || *value > 1.0) {
            return context.executionError(ExecutionError::ParameterError);
        }
    }
    context.instrument().pointerEvents.push_back(joined(fields));
}

std::string describeRs232(const Rs232Settings& settings) {
    // The input end is sent as its decimal code and the output end in escaped form: inputEnd '\n',
    // outputEnd "\r\n" and text "X" give EI,10,EO,'\r\n',SRQ,"X".
    return "EI," + std::to_string(static_cast<unsigned char>(settings.inputEnd)) + ",EO,'" +
           Text::escape(settings.outputEnd) + "',SRQ,\"" + settings.serviceRequestText + "\"";
}

// Applies one keyword-value pair of "COMM_RS232"; false when the pair is not understood.
bool applyRs232(Rs232Settings& settings, std::string_view key, std::string_view value) {
    // The limit applies after unescaping, so "\r\n" written as four characters counts as two.
    constexpr std::size_t kLongestText = 16;
    if (key == "EI") {
        const auto code = Text::integer(value);
        if (!code || *code < 1 || *code > 255) {
            return false;
        }
        // Codes 1 to 255 only; 0 or a non-integer returns false and leaves settings unchanged.
        settings.inputEnd = static_cast<char>(*code);
        return true;
    }
    const std::string text = Text::unescape(value);
    // EI was handled above, so any key other than EO or SRQ is refused here, together with texts
    // over 16 characters.
    if (text.size() > kLongestText || (key != "EO" && key != "SRQ")) {
        return false;
    }
    (key == "EO" ? settings.outputEnd : settings.serviceRequestText) = text;
    return true;
}

void rs232(CommandContext& context) {
    Instrument& instrument = context.instrument();
    if (context.command().query) {
        return context.reply(describeRs232(instrument.rs232));
    }
    const auto fields = context.fields();
    // Arguments come in key,value pairs, for example EI,13,EO,'\n'; an odd count is reported as
    // MissingArgument.
    if (fields.empty() || fields.size() % 2 != 0) {
        return context.commandError(CommandError::MissingArgument);
    }
    // All pairs are checked before any is applied, so a bad set-up changes nothing.
    Rs232Settings settings = instrument.rs232;
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        // Keys are upper-cased but values keep their case, since they are texts sent on the port.
        if (!applyRs232(settings, Text::upper(fields[i]), fields[i + 1])) {
            return context.commandError(CommandError::UnknownKeyword);
        }
    }
    instrument.rs232 = settings;
}

}  // namespace

// Each entry gives the short name, the long name (empty when there is none), the forms accepted, a
// flag value and the handler; the starred common commands carry 0 as flags and all others
// kVendorCommands.
void SystemCommands::install(CommandTable& table) {
    using F = CommandForm;
    table.add({"*OPC", "", F::Both, 0, operationComplete});
    table.add({"*CLS", "", F::Set, 0, [](CommandContext& c) { c.instrument().clearStatus(); }});
    table.add({"*RST", "", F::Set, 0, [](CommandContext& c) { c.instrument().reset(); }});
    // The self-test reply is always "0".
    table.add({"*TST", "", F::Query, 0, [](CommandContext& c) { c.reply("0"); }});
    table.add({"*TRG", "", F::Set, 0, [](CommandContext& c) { c.instrument().trigger(); }});
    table.add({"*ESR", "", F::Query, 0, readAndClear(&Instrument::takeEventStatus)});
    // Reads the status byte without clearing it, unlike "*ESR", which goes through a take method.
    table.add({"*STB", "", F::Query, 0,
               [](CommandContext& c) { c.reply(std::to_string(c.instrument().statusByte())); }});
    table.add({"*ESE", "", F::Both, 0,
               enableMask(&Instrument::eventEnable, &Instrument::setEventEnable, 255)});
    table.add({"*SRE", "", F::Both, 0,
               enableMask(&Instrument::serviceEnable, &Instrument::setServiceEnable, 255)});
    table.add({"CHDR", "COMM_HEADER", F::Both, kVendorCommands, headerMode});
    table.add({"CORD", "COMM_ORDER", F::Both, kVendorCommands, byteOrder});
    table.add({"CMR", "", F::Query, kVendorCommands, readAndClear(&Instrument::takeCommandError)});
    table.add(
        {"EXR", "", F::Query, kVendorCommands, readAndClear(&Instrument::takeExecutionError)});
    table.add({"INR", "", F::Query, kVendorCommands, readAndClear(&Instrument::takeInternalState)});
    // INE takes values up to 65535, while "*ESE" and "*SRE" stop at 255.
    table.add({"INE", "", F::Both, kVendorCommands,
               enableMask(&Instrument::internalEnable, &Instrument::setInternalEnable, 65535)});
    table.add({"DATE", "", F::Both, kVendorCommands, date});
    // Both set-only commands append their rejoined arguments to lists on the instrument; they
    // never reply.
    table.add({"$$SY_FP", "", F::Set, kVendorCommands, frontPanel});
    table.add({"$$SY_XY", "", F::Set, kVendorCommands, pointer});
    table.add({"CORS", "COMM_RS232", F::Both, kVendorCommands, rs232});
}

}  // namespace corvix::sim
