// SPDX-License-Identifier: MIT
#include "engine/SettingsCommands.h"

#include "engine/CommandContext.h"
#include "engine/Text.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace corvix::sim {

namespace {

using F = CommandForm;

// A value as the instrument writes it, "5.00E-01 V", whatever locale the host runs in.
std::string scientific(double value, std::string_view unit) {
    // std::to_chars ignores the host locale and, with scientific format and precision 2, writes
    // 0.5 as "5.00e-01". The loop then uppercases the exponent mark to give "5.00E-01". A
    // non-empty unit follows after one blank, as in "5.00E-01 V".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return unit.empty() ? text : text + " " + std::string(unit);
}

// "0.5", "0.5 V", "500E-3V": the number, its unit left off.
std::optional<double> numberArgument(std::string_view text) {
    // Trailing letters are stripped one by one until a non-letter or an uppercase 'E' is reached,
    // so an exponent mark is never taken for part of the unit. For example, "0.5 V" loses the 'V'
    // and stops at the blank, and the second trim leaves "0.5". "500E-3V" loses the 'V' and stops
    // at '3'.
    text = Text::trim(text);
    while (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back())) &&
           text.back() != 'E') {
        text.remove_suffix(1);
    }
    return Text::number(Text::trim(text));
}

// The channel a "C<n>:" prefix names, or null after a command error.
ChannelSettings* channelOf(CommandContext& context) {
    // Only a two-character prefix of 'C' and a number can name a channel. "C2" gives 2, which
    // indexes channels[1]. "C0", a number above the channel count, "C10" or no prefix at all
    // record IllegalHeader and give null, so the caller must not go on.
    const std::string& prefix = context.command().prefix;
    auto& channels = context.instrument().settings.channels;
    const auto number =
        prefix.size() == 2 && prefix[0] == 'C' ? Text::integer(prefix.substr(1)) : std::nullopt;
    if (!number || *number < 1 || *number > static_cast<long>(channels.size())) {
        context.commandError(CommandError::IllegalHeader);
        return nullptr;
    }
    return &channels[static_cast<std::size_t>(*number - 1)];
}

// A query answers the stored word as it is. A set stores the normalized argument only when
// keywordIndex finds it among words, so the next query answers in that normalized form. An unknown
// word leaves the value unchanged.
template <std::size_t N>
void keywordSetting(CommandContext& context, std::string& value,
                    const std::array<std::string_view, N>& words) {
    if (context.command().query) {
        return context.reply(value);
    }
    const std::string word = Text::normalized(context.command().arguments);
    if (keywordIndex(words, word) < 0) {
        return context.commandError(CommandError::UnknownKeyword);
    }
    value = word;
}

// The two failures are told apart: text that does not parse is a command error (IllegalNumber),
// while a number outside least..most is an execution error (ParameterError). Both bounds are
// inclusive. With VDIV's limits, "0.5 V" is stored and "200" is refused, and in either failure the
// value keeps its old setting.
void numberSetting(CommandContext& context, double& value, std::string_view unit, double least,
                   double most) {
    if (context.command().query) {
        return context.reply(scientific(value, unit));
    }
    const auto number = numberArgument(context.command().arguments);
    if (!number) {
        return context.commandError(CommandError::IllegalNumber);
    }
    if (*number < least || *number > most) {
        return context.executionError(ExecutionError::ParameterError);
    }
    value = *number;
}

using ChannelHandler = void (*)(CommandContext&, ChannelSettings&);

// The returned handler resolves the channel from the "C<n>:" prefix before anything else. When
// channelOf fails, it has already recorded the error, so the wrapped handler is not called at all.
CommandHandler onChannel(ChannelHandler handler) {
    return [handler](CommandContext& context) {
        if (ChannelSettings* channel = channelOf(context)) {
            handler(context, *channel);
        }
    };
}

// Unlike numberSetting, this answers a plain integer and takes only whole numbers from 1 to 1000.
// Both a non-integer and an out-of-range value give ParameterError.
void attenuation(CommandContext& context, ChannelSettings& channel) {
    if (context.command().query) {
        return context.reply(std::to_string(channel.attenuation));
    }
    const auto value = Text::integer(context.command().arguments);
    if (!value || *value < 1 || *value > 1000) {
        return context.executionError(ExecutionError::ParameterError);
    }
    channel.attenuation = static_cast<int>(*value);
}

// Trigger commands also take the external inputs and the mains as source; those answer fixed
// values.
void triggerSetting(CommandContext& context, void (*handler)(CommandContext&, ChannelSettings&),
                    std::string_view external) {
    // For the external inputs and the mains, a query answers the fixed text and a set is accepted
    // without changing anything or raising an error. void() gives both arms of the conditional the
    // same type.
    const std::string& prefix = context.command().prefix;
    if (prefix == "EX" || prefix == "EX10" || prefix == "LINE") {
        return context.command().query ? context.reply(external) : void();
    }
    if (ChannelSettings* channel = channelOf(context)) {
        handler(context, *channel);
    }
}

// The query always reports an edge trigger with hold-off off, and only the source varies. A set
// scans every field for "SR" followed by a source, so "EDGE,SR,C2,HT,OFF" stores "C2". When
// several SR pairs appear, each valid one is stored in turn and the last wins. An unknown source
// stops the scan with UnknownKeyword, but sources stored earlier in the same command stay. A
// command with no SR changes nothing.
void triggerSelect(CommandContext& context) {
    PanelSettings& settings = context.instrument().settings;
    if (context.command().query) {
        return context.reply("EDGE,SR," + settings.triggerSource + ",HT,OFF");
    }
    const auto fields = context.fields();
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        if (Text::upper(fields[i]) != "SR") {
            continue;
        }
        const std::string source = Text::upper(fields[i + 1]);
        if (keywordIndex(kTriggerSources, source) < 0) {
            return context.commandError(CommandError::UnknownKeyword);
        }
        settings.triggerSource = source;
    }
}

// "PACU? n" and "PFCO? n" answer for the line they are asked about.
CommandHandler numbered(const std::array<std::string_view, 5> values) {
    return [values](CommandContext& context) {
        const auto line = Text::integer(context.command().arguments);
        if (!line || *line < 1 || *line > static_cast<long>(values.size())) {
            return context.executionError(ExecutionError::ParameterError);
        }
        context.reply(std::to_string(*line) + "," +
                      std::string(values[static_cast<std::size_t>(*line - 1)]));
    };
}

// The trace functions TA..TD: each the inverse of the input of the same place.
void traceDefinition(CommandContext& context) {
    // The second letter of the prefix maps to an input number: "TB" gives 'B' - 'A' = 1 and so
    // '2', and the answer is "EQN,'-C2',MAXPTS,10000". A prefix of any other length answers for
    // input 1.
    const std::string& prefix = context.command().prefix;
    const char input = prefix.size() == 2 ? static_cast<char>('1' + (prefix[1] - 'A')) : '1';
    context.reply(std::string("EQN,'-C") + input + "',MAXPTS,10000");
}

// A command another group of the instrument answers already (the parameters' "PACU", say) is
// left to it, whichever group is installed first.
void addIfAbsent(CommandTable& table, CommandSpec entry) {
    if (table.find(entry.shortName) == nullptr) {
        table.add(std::move(entry));
    }
}

// All three members point at string literals, which live for the whole program. That is why a
// handler can keep value as a bare pointer.
struct FixedSetting {
    const char* shortName;
    const char* longName;
    const char* value;
};

// Settings that keep their power-on values here; they answer as the instrument does.
constexpr FixedSetting kFixedSettings[] = {
    {"CRMS", "CURSOR_MEASURE", "OFF"},
    {"CRST", "CURSOR_SET", "HABS,2.50 DIV,HREF,7.50 DIV,VABS,1.00 DIV,VREF,-1.00 DIV"},
    {"PECS", "PER_CURSOR_SET", "PREF,1.00 DIV,PDIF,2.00 DIV"},
    {"XYCO", "XY_CURSOR_ORIGIN", "OFF"},
    {"XYCS", "XY_CURSOR_SET", "HABS,2.50 DIV,HREF,7.50 DIV,VABS,1.00 DIV,VREF,-1.00 DIV"},
    {"PFDO", "PASS_FAIL_DO", "NO_ACTION"},
    {"SEL", "SELECT", "ON"},
    {"HPOS", "HOR_POSITION", "5.00 DIV"},
    {"HMAG", "HOR_MAGNIFY", "1.00"},
    {"VPOS", "VERT_POSITION", "0.00 DIV"},
    {"VMAG", "VERT_MAGNIFY", "1.00"},
    {"COLR", "COLOR", "DEF"},
    {"CSCH", "COLOR_SCHEME", "1"},
    {"DPNT", "DATA_POINTS", "OFF"},
    {"DTJN", "DOT_JOIN", "ON"},
    {"FSCR", "FULL_SCREEN", "OFF"},
    {"GRID", "GRID", "SINGLE"},
    {"MGAT", "MEASURE_GATE", "OFF"},
    {"MSG", "MESSAGE", "\"\""},
    {"MZOM", "MULTI_ZOOM", "OFF"},
    {"PERS", "PERSIST", "OFF"},
    {"PECL", "PERSIST_COLOR", "ANALOG"},
    {"PELT", "PERSIST_LAST", "OFF"},
    {"PESA", "PERSIST_SAT", "50 PCT"},
    {"PESU", "PERSIST_SETUP", "INFINITE,ALL"},
    {"TOPA", "TOTAL_PASS", "OFF"},
    {"XYAS", "XY_ASSIGN", "C1,C2"},
    {"XYDS", "XY_DISPLAY", "OFF"},
    {"COMB", "COMBINE_CHANNELS", "1"},
    {"ILVD", "INTERLEAVED", "OFF"},
    {"MSIZ", "MEMORY_SIZE", "10K"},
    {"PDET", "PEAK_DETECT", "OFF"},
    {"SCLK", "SAMPLE_CLOCK", "INT"},
    {"SEQ", "SEQUENCE", "OFF,4"},
    {"TRPA", "TRIG_PATTERN", "C1,X,C2,X,C3,X,C4,X,EX,X,STATE,AND"},
    {"TRWI", "TRIG_WINDOW", "0.50 DIV"},
    {"BNC", "BNC_OUTPUT", "OFF"},
};

// Every channel setting goes through onChannel, so "C3:VDIV 0.2" changes channel 3 only. The
// limits are 1 mV to 100 V per division and ±1000 V of offset.
void installChannelCommands(CommandTable& table) {
    addIfAbsent(table, {"VDIV", "VOLT_DIV", F::Both, kVendorCommands,
                        onChannel([](CommandContext& c, ChannelSettings& channel) {
                            numberSetting(c, channel.voltsPerDivision, "V", 1e-3, 100.0);
                        })});
    addIfAbsent(table, {"OFST", "OFFSET", F::Both, kVendorCommands,
                        onChannel([](CommandContext& c, ChannelSettings& channel) {
                            numberSetting(c, channel.offset, "V", -1000.0, 1000.0);
                        })});
    addIfAbsent(table, {"CPL", "COUPLING", F::Both, kVendorCommands,
                        onChannel([](CommandContext& c, ChannelSettings& channel) {
                            keywordSetting(c, channel.coupling, kCouplings);
                        })});
    addIfAbsent(table, {"BWL", "BANDWIDTH_LIMIT", F::Both, kVendorCommands,
                        onChannel([](CommandContext& c, ChannelSettings& channel) {
                            keywordSetting(c, channel.bandwidthLimit, kOnOff);
                        })});
    addIfAbsent(table, {"ATTN", "ATTENUATION", F::Both, kVendorCommands, onChannel(attenuation)});
    // TRACE is not bound to a channel. Only the "TA" prefix answers ON; TB to TD and any other
    // prefix answer OFF.
    addIfAbsent(table, {"TRACE", "TRACE", F::Query, kVendorCommands, [](CommandContext& c) {
                            c.reply(c.command().prefix == "TA" ? "ON" : "OFF");
                        }});
    addIfAbsent(table, {"DEF", "DEFINE", F::Query, kVendorCommands, traceDefinition});
}

// The per-channel trigger settings take their channel from the source prefix. The inner lambdas
// capture nothing, so they convert to the plain function pointer that triggerSetting takes. For an
// external source, TRLV answers scientific(0.0, "V"), which is "0.00E+00 V".
void installTriggerCommands(CommandTable& table) {
    addIfAbsent(table, {"TRCP", "TRIG_COUPLING", F::Both, kVendorCommands, [](CommandContext& c) {
                            triggerSetting(
                                c,
                                [](CommandContext& c2, ChannelSettings& channel) {
                                    keywordSetting(c2, channel.triggerCoupling, kTriggerCouplings);
                                },
                                "DC");
                        }});
    addIfAbsent(table, {"TRLV", "TRIG_LEVEL", F::Both, kVendorCommands, [](CommandContext& c) {
                            triggerSetting(
                                c,
                                [](CommandContext& c2, ChannelSettings& channel) {
                                    numberSetting(c2, channel.triggerLevel, "V", -1000.0, 1000.0);
                                },
                                scientific(0.0, "V"));
                        }});
    addIfAbsent(table, {"TRSL", "TRIG_SLOPE", F::Both, kVendorCommands, [](CommandContext& c) {
                            triggerSetting(
                                c,
                                [](CommandContext& c2, ChannelSettings& channel) {
                                    keywordSetting(c2, channel.triggerSlope, kSlopes);
                                },
                                "POS");
                        }});
    addIfAbsent(table, {"TRSE", "TRIG_SELECT", F::Both, kVendorCommands, triggerSelect});
    // TRMD is instrument-wide, so any prefix is ignored.
    addIfAbsent(table, {"TRMD", "TRIG_MODE", F::Both, kVendorCommands, [](CommandContext& c) {
                            keywordSetting(c, c.instrument().settings.triggerMode, kTriggerModes);
                        }});
}

}  // namespace

// addIfAbsent keeps the first entry for a short name. A name already added by another group, or
// earlier in this list, is therefore not replaced by a later entry.
void SettingsCommands::install(CommandTable& table) {
    for (const FixedSetting& setting : kFixedSettings) {
        addIfAbsent(table, {setting.shortName, setting.longName, F::Query, kVendorCommands,
                            [value = setting.value](CommandContext& c) { c.reply(value); }});
    }
    addIfAbsent(table, {"PACU", "PARAMETER_CUSTOM", F::Query, kVendorCommands,
                        numbered({"AMPL,C1", "FREQ,C1", "RMS,C2", "RISE,C2", "PKPK,C4"})});
    addIfAbsent(table, {"PFCO", "PASS_FAIL_CONDITION", F::Query, kVendorCommands,
                        numbered({"NONE", "NONE", "NONE", "NONE", "NONE"})});
    // The timebase accepts 0.1 ns to 1000 s per division. TRDL below accepts ±10000 s.
    addIfAbsent(table, {"TDIV", "TIME_DIV", F::Both, kVendorCommands, [](CommandContext& c) {
                            numberSetting(c, c.instrument().settings.timePerDivision, "S", 1e-10,
                                          1e3);
                        }});
    addIfAbsent(table, {"TRDL", "TRIG_DELAY", F::Both, kVendorCommands, [](CommandContext& c) {
                            numberSetting(c, c.instrument().settings.triggerDelay, "S", -1e4, 1e4);
                        }});
    installChannelCommands(table);
    installTriggerCommands(table);
}

}  // namespace corvix::sim
