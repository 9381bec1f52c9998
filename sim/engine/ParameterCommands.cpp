// SPDX-License-Identifier: MIT
#include "engine/ParameterCommands.h"

#include "engine/CommandContext.h"
#include "engine/Instrument.h"
#include "engine/SignalMeasurement.h"
#include "engine/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace corvix::sim {

namespace {

// The kind decides what acceptable allows: Percent takes 0 to 100, Slope takes POS or NEG, and
// Unit takes DEG, RAD or PCT.
enum class ArgumentKind { Percent, Slope, Unit };

// The fallback text is used when the field is missing or empty.
struct Argument {
    ArgumentKind kind;
    std::string_view fallback;
};

using Signals = std::vector<SignalMeasurement>;
using Arguments = std::vector<std::string>;
using Evaluator = std::function<std::optional<double>(const Signals&, const Arguments&)>;

// evaluate is called with one signal for each source and one upper-cased argument for each entry
// in arguments, in order; define always fills all of them.
struct Parameter {
    std::string_view name;
    int sources;
    std::vector<Argument> arguments;
    Evaluator evaluate;
};

using Result = ParameterCommands::Result;

// parameter points into the static table from parameters(), so it stays valid for as long as the
// slot does.
struct CustomParameter {
    const Parameter* parameter;
    std::vector<std::string> sources;
    std::vector<std::string> arguments;
};

// A non-number gives 50, although define has already checked each argument.
double percentOf(const std::string& text) {
    return Text::number(text).value_or(50.0);
}

// Anything other than NEG counts as rising.
bool risingSlope(const std::string& text) {
    return Text::upper(text) != "NEG";
}

// The first crossing of source's level at percent in the slope's direction, from start on.
std::optional<double> crossingAfter(const SignalMeasurement& source, double percent, bool rising,
                                    double start) {
    // Returns the first crossing, in the order source.crossings lists them, that lies at or after
    // start.
    for (double time : source.crossings(source.level(percent), rising)) {
        if (time >= start) {
            return time;
        }
    }
    return std::nullopt;
}

// The result is the second source's rising 50 % crossing minus the first's. It is negative when
// the second source crosses first.
std::optional<double> delay(const Signals& s, const Arguments&) {
    auto first = crossingAfter(s[0], 50, true, 0);
    auto second = crossingAfter(s[1], 50, true, 0);
    return first && second ? std::optional<double>(*second - *first) : std::nullopt;
}

std::optional<double> phase(const Signals& s, const Arguments& a) {
    auto period = s[0].period();
    auto lag = delay(s, a);
    if (!period || !lag) {
        return std::nullopt;
    }
    // remainder keeps the lag within half a turn: with a 1 ms period, a 0.25 ms lag gives 0.25
    // turns (90 DEG, 1.5708 RAD, 25 PCT), and a 0.75 ms lag gives -0.25 turns (-90 DEG).
    double turns = std::remainder(*lag / *period, 1.0);
    const std::string unit = Text::upper(a[0]);
    if (unit == "RAD") {
        return turns * 2 * std::numbers::pi;
    }
    // Any unit other than RAD or PCT means degrees; define lets only DEG, RAD and PCT through.
    return unit == "PCT" ? turns * 100 : turns * 360;
}

// The arguments are slope 1, level 1, slope 2, level 2. The second crossing is searched for from
// the first crossing's time, so the result is never negative.
std::optional<double> timeAtLevel(const Signals& s, const Arguments& a) {
    auto first = crossingAfter(s[0], percentOf(a[1]), risingSlope(a[0]), 0);
    if (!first) {
        return std::nullopt;
    }
    auto second = crossingAfter(s[1], percentOf(a[3]), risingSlope(a[2]), *first);
    return second ? std::optional<double>(*second - *first) : std::nullopt;
}

// This is a percentage: a width of 0.2 ms in a 1 ms period gives 20. A zero whole gives a
// non-finite value, which measure reports as NP.
std::optional<double> ratio(std::optional<double> part, std::optional<double> whole) {
    return part && whole ? std::optional<double>(*part / *whole * 100) : std::nullopt;
}

// The Argument locals are copied into the table only on the first call, when the static is
// initialised.
const std::vector<Parameter>& parameters() {
    using S = const Signals&;
    using A = const Arguments&;
    const Argument lower{ArgumentKind::Percent, "10"};
    const Argument upper{ArgumentKind::Percent, "90"};
    const Argument slope{ArgumentKind::Slope, "POS"};
    const Argument middle{ArgumentKind::Percent, "50"};
    static const std::vector<Parameter> table = {
        {"AMPL", 1, {}, [](S s, A) { return s[0].amplitude(); }},
        {"BASE", 1, {}, [](S s, A) { return s[0].base(); }},
        {"TOP", 1, {}, [](S s, A) { return s[0].top(); }},
        {"MAX", 1, {}, [](S s, A) { return s[0].maximum(); }},
        {"MIN", 1, {}, [](S s, A) { return s[0].minimum(); }},
        {"MEAN", 1, {}, [](S s, A) { return s[0].mean(); }},
        {"RMS", 1, {}, [](S s, A) { return s[0].rms(); }},
        {"PKPK", 1, {}, [](S s, A) { return s[0].maximum() - s[0].minimum(); }},
        {"FREQ",
         1,
         {},
         [](S s, A) {
             auto period = s[0].period();
             // The frequency is the reciprocal of the period, and it is undefined when there is no
             // period.
             return period ? std::optional<double>(1 / *period) : std::nullopt;
         }},
        {"PER", 1, {}, [](S s, A) { return s[0].period(); }},
        {"RISE",
         1,
         {lower, upper},
         [](S s, A a) { return s[0].edgeTime(percentOf(a[0]), percentOf(a[1]), true); }},
        {"FALL",
         1,
         {upper, lower},
         [](S s, A a) { return s[0].edgeTime(percentOf(a[0]), percentOf(a[1]), false); }},
        {"WID", 1, {}, [](S s, A) { return s[0].width(); }},
        {"DUTY", 1, {}, [](S s, A) { return ratio(s[0].width(), s[0].period()); }},
        {"OVSP",
         1,
         {},
         [](S s, A) { return (s[0].maximum() - s[0].top()) / s[0].amplitude() * 100; }},
        {"OVSN",
         1,
         {},
         [](S s, A) { return (s[0].base() - s[0].minimum()) / s[0].amplitude() * 100; }},
        {"DDLY", 2, {}, delay},
        {"PHASE", 2, {{ArgumentKind::Unit, "DEG"}}, phase},
        {"DTLEV", 2, {slope, middle, slope, middle}, timeAtLevel},
    };
    return table;
}

// The name is matched without regard to case against the upper-case table names.
const Parameter* findParameter(std::string_view name) {
    const std::string wanted = Text::upper(name);
    for (const Parameter& parameter : parameters()) {
        if (parameter.name == wanted) {
            return &parameter;
        }
    }
    return nullptr;
}

bool acceptable(const Argument& argument, const std::string& text) {
    const std::string word = Text::upper(text);
    switch (argument.kind) {
        case ArgumentKind::Percent: {
            auto value = Text::number(text);
            return value && *value >= 0 && *value <= 100;
        }
        case ArgumentKind::Slope:
            return word == "POS" || word == "NEG";
        case ArgumentKind::Unit:
            return word == "DEG" || word == "RAD" || word == "PCT";
    }
    return false;
}

// The input a source names ("C2" gives 1), none for anything else.
std::optional<std::size_t> inputIndex(const Instrument& instrument, const std::string& source) {
    const std::string name = Text::upper(source);
    // Only "C" followed by an integer counts: "C0" has no input, and neither does "C5" on a
    // four-channel instrument.
    auto number = name.size() >= 2 && name[0] == 'C' ? Text::integer(name.substr(1)) : std::nullopt;
    if (!number || *number < 1 || *number > static_cast<long>(instrument.channels.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*number - 1);
}

// The definition "PACU" fields after the slot number describe, or none when it is not one
// the instrument can measure.
std::optional<CustomParameter> define(const Instrument& instrument,
                                      const std::vector<std::string>& fields) {
    // Field 0 is the slot, field 1 the parameter name, then come its sources, then its arguments;
    // for example "2,DDLY,C1,C2".
    const Parameter* parameter = fields.size() > 1 ? findParameter(fields[1]) : nullptr;
    if (!parameter) {
        return std::nullopt;
    }
    const auto sources = static_cast<std::size_t>(parameter->sources);
    // The argument count is the fields left after the sources, and 0 when there are too few. For
    // example, "1,DDLY,C1" gives 3 - 2 - min(2, 1) = 0, and the next test refuses it for lacking a
    // source.
    const std::size_t arguments = fields.size() - 2 - std::min(sources, fields.size() - 2);
    // More arguments than the parameter takes are refused; missing ones are filled from the
    // fallbacks.
    if (fields.size() < 2 + sources || arguments > parameter->arguments.size()) {
        return std::nullopt;
    }
    CustomParameter custom{parameter, {}, {}};
    for (std::size_t i = 0; i < sources; ++i) {
        if (!inputIndex(instrument, fields[2 + i])) {
            return std::nullopt;
        }
        custom.sources.push_back(Text::upper(fields[2 + i]));
    }
    for (std::size_t i = 0; i < parameter->arguments.size(); ++i) {
        const Argument& argument = parameter->arguments[i];
        const std::size_t at = 2 + sources + i;
        // An empty field also takes the fallback: "1,RISE,C1,,80" gives the levels 10 and 80.
        std::string text =
            at < fields.size() && !fields[at].empty() ? fields[at] : std::string(argument.fallback);
        if (!acceptable(argument, text)) {
            return std::nullopt;
        }
        // Arguments are stored in upper case, and describe and evaluate see them that way.
        custom.arguments.push_back(Text::upper(text));
    }
    return custom;
}

// The slot number of "CUSTn" or of a bare "n", 0 when it is not one.
int slotOf(const std::string& text, bool prefixed) {
    std::string name = Text::upper(text);
    if (prefixed) {
        if (name.rfind("CUST", 0) != 0) {
            return 0;
        }
        name = name.substr(4);
    }
    auto number = Text::integer(name);
    // Only slot numbers 1 to kCustomSlots count; "CUST0" or a slot past the last gives 0.
    return number && *number >= 1 && *number <= ParameterCommands::kCustomSlots
               ? static_cast<int>(*number)
               : 0;
}

// The value is written in scientific notation with four decimals and an upper-case E: 0.001 gives
// "1.0000E-03". An absent or non-finite value gives "UNDEF".
std::string valueText(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "UNDEF";
    }
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), *value,
                             std::chars_format::scientific, 4)
                   .ptr;
    std::string result(text.data(), end);
    for (char& c : result) {
        c = c == 'e' ? 'E' : c;
    }
    return result;
}

using Slots = std::array<std::optional<CustomParameter>, ParameterCommands::kCustomSlots>;

// Examples: "2,NONE" for an empty slot, and "3,PHASE,C1,C2,DEG" for a defined one, with sources
// before arguments.
std::string describe(int slot, const std::optional<CustomParameter>& custom) {
    std::string text = std::to_string(slot);
    if (!custom) {
        return text + ",NONE";
    }
    text += "," + std::string(custom->parameter->name);
    for (const auto& part : {custom->sources, custom->arguments}) {
        for (const std::string& field : part) {
            text += "," + field;
        }
    }
    return text;
}

void customParameter(CommandContext& context, Slots& slots) {
    const std::vector<std::string> fields = context.fields();
    const int slot = fields.empty() ? 0 : slotOf(fields[0], false);
    if (slot == 0) {
        return context.executionError(ExecutionError::ParameterError);
    }
    auto& stored = slots[static_cast<std::size_t>(slot - 1)];
    // The query form only describes the slot and leaves it unchanged.
    if (context.command().query) {
        return context.reply(describe(slot, stored));
    }
    // A definition that fails still replaces the slot with nothing, so the earlier definition is
    // lost as well as the error being recorded.
    stored = define(context.instrument(), fields);
    if (!stored) {
        context.executionError(ExecutionError::ParameterError);
    }
}

void parameterValue(CommandContext& context, const Slots& slots) {
    const std::vector<std::string> fields = context.fields();
    // Exactly one field, in the prefixed "CUSTn" form, is accepted.
    const int slot = fields.size() == 1 ? slotOf(fields[0], true) : 0;
    if (slot == 0) {
        return context.executionError(ExecutionError::ParameterError);
    }
    const std::string name = "CUST" + std::to_string(slot);
    const auto& custom = slots[static_cast<std::size_t>(slot - 1)];
    if (!custom) {
        // An empty slot answers with an undefined value and the state UN, without measuring
        // anything.
        return context.reply(name + ",UNDEF,UN");
    }
    // measure checks the stored names again through define before it measures.
    auto result = ParameterCommands::measure(context.instrument(), custom->parameter->name,
                                             custom->sources, custom->arguments);
    // Example: "CUST1,1.0000E-03,OK", or "CUST1,UNDEF,NP" when nothing could be measured.
    context.reply(name + "," + valueText(result->value) + "," + result->state);
}

}  // namespace

std::optional<ParameterCommands::Result> ParameterCommands::measure(
    const Instrument& instrument, std::string_view name, const std::vector<std::string>& sources,
    const std::vector<std::string>& arguments) {
    // A slot field goes first so the list has the layout that define reads, as PACU's fields do.
    std::vector<std::string> fields = {"1", std::string(name)};
    fields.insert(fields.end(), sources.begin(), sources.end());
    fields.insert(fields.end(), arguments.begin(), arguments.end());
    std::optional<CustomParameter> custom = define(instrument, fields);
    if (!custom) {
        return std::nullopt;
    }
    Signals signals;
    for (const std::string& source : custom->sources) {
        // define has already checked every source, so inputIndex finds a channel for each one
        // here.
        signals.push_back(
            SignalMeasurement::of(instrument.channels[*inputIndex(instrument, source)]));
    }
    std::optional<double> value = custom->parameter->evaluate(signals, custom->arguments);
    // Both a missing value and a non-finite one (such as an overshoot on a zero amplitude) are
    // reported as NP with no value.
    bool measured = value && std::isfinite(*value);
    return Result{measured ? value : std::nullopt, measured ? "OK" : "NP"};
}

void ParameterCommands::install(CommandTable& table) {
    // Each engine installs its own table, so the custom parameters belong to one instrument;
    // the engine's lock serialises the handlers.
    auto slots = std::make_shared<Slots>();
    // Both handlers hold the same shared slot array, so the definitions made through PACU are what
    // PAVA measures.
    table.add({"PACU", "PARAMETER_CUSTOM", CommandForm::Both, kVendorCommands,
               [slots](CommandContext& context) { customParameter(context, *slots); }});
    table.add({"PAVA", "PARAMETER_VALUE", CommandForm::Query, kVendorCommands,
               [slots](CommandContext& context) { parameterValue(context, *slots); }});
}

}  // namespace corvix::sim
