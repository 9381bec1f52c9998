// SPDX-License-Identifier: MIT
#include "engine/OtherMakerCommands.h"

#include "engine/CommandContext.h"
#include "engine/HexText.h"
#include "engine/Preset.h"
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace corvix::sim {

namespace {

// Every input records this many points this far apart, the trigger in the middle.
constexpr std::size_t kPoints = 1000;
// The same step is passed to the generator as the sampling interval and returned as XINCR, so the
// time scale a client computes always matches the samples it was sent.
constexpr double kInterval = 1e-6;
constexpr long kTriggerPoint = 500;
// Counts the signal's amplitude spans, and the count that stands for 0 V.
constexpr double kCountsPerAmplitude = 25000.0;
// YOFF is in counts: curveOf turns volts into counts as volts / YMULT + YOFF, so a client gets
// volts back as (count - YOFF) * YMULT.
constexpr double kZeroCount = 0.0;

// It is compared against the trimmed, upper-cased message, so "wfmpre:ch1:yoff?" matches as well.
constexpr std::string_view kPreamblePath = "WFMPRE:";

// The four preamble values: yOffset in counts, yMultiplier in volts per count, xIncrement in
// seconds between points and pointOffset as the index of the trigger point.
struct Preamble {
    double yOffset;
    double yMultiplier;
    double xIncrement;
    long pointOffset;
};

// The input n of "CH<n>", 0 when the name is not one of the instrument's channels.
int channelNumber(const Instrument& instrument, std::string_view name) {
    // The comparison is case-sensitive; answerPreamble upper-cases its message before it calls
    // here.
    if (name.size() < 3 || name.substr(0, 2) != "CH") {
        return 0;
    }
    // "CH2" on a four-channel preset gives 2, while "CH0", "CH5" or "CHX" give 0.
    const auto number = Text::integer(name.substr(2));
    return number && *number >= 1 && *number <= instrument.preset().channelCount
               ? static_cast<int>(*number)
               : 0;
}

// channel is 1-based and must already have passed channelNumber. With an amplitude of 2 V, YMULT
// is 2 / 25000 = 8e-5 V per count. An amplitude of zero or below uses 1.0, so YMULT is never zero
// and the division in curveOf stays finite.
Preamble preambleOf(const Instrument& instrument, int channel) {
    const double amplitude = instrument.channels[static_cast<std::size_t>(channel - 1)].amplitude();
    return {kZeroCount, (amplitude > 0 ? amplitude : 1.0) / kCountsPerAmplitude, kInterval,
            kTriggerPoint};
}

std::string curveOf(const Instrument& instrument, int channel) {
    const Preamble preamble = preambleOf(instrument, channel);
    const WaveformGenerator& generator = instrument.channels[static_cast<std::size_t>(channel - 1)];
    std::string bytes;
    // Each of the kPoints samples becomes one 16-bit word, so the curve is 2000 bytes long.
    for (double volts : generator.sample(0, kPoints, kInterval)) {
        // Example: 1 V with YMULT 8e-5 and YOFF 0 rounds to 12500 counts.
        const double count = std::round(volts / preamble.yMultiplier + preamble.yOffset);
        // The count is clamped to the int16 range, then its bits are kept as unsigned, so -1
        // becomes 0xFFFF and the high-byte shift below is well defined.
        const auto word = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::clamp(count, -32768.0, 32767.0)));
        // The low byte goes first, so the words are always little-endian, matching the "LO" that
        // the CORD query reports.
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

// On the serial port the payload is hex-encoded first, so the count describes the encoded text. On
// the network a 2000-byte curve is sent as "#9000002000" followed by the bytes.
std::string blockText(std::string_view bytes, Port port) {
    const std::string payload = port == Port::Serial ? HexText::encode(bytes) : std::string(bytes);
    // "#9", nine digits and the terminating NUL take 12 of the 16 bytes.
    char count[16];
    std::snprintf(count, sizeof count, "#9%09zu", payload.size());
    return count + payload;
}

// The instrument keeps no header mode, byte order or transfer format of the maker's kind;
// settings are taken and change nothing, and the queries name what it always does.
CommandHandler fixedSetting(std::string_view answer) {
    // The captured view refers to a string literal passed from install, which lives for the whole
    // program.
    return [answer](CommandContext& context) {
        // The setting form is accepted silently: nothing is recorded and nothing changes.
        if (context.command().query) {
            context.replyBare(answer);
        }
    };
}

// The checks run in a fixed order: the channel in the header, then the query form, then the
// argument. Each failure records exactly one error.
void curve(CommandContext& context) {
    const int channel = channelNumber(context.instrument(), context.command().prefix);
    if (channel == 0) {
        return context.commandError(CommandError::IllegalHeader);
    }
    if (!context.command().query) {
        // Sending data to "CH<n>:WF" is refused, because a curve can only be read.
        return context.executionError(ExecutionError::PermissionError);
    }
    const auto fields = context.fields();
    // A missing field means ALL. ALL and DAT1 return the same single curve, and the reply echoes
    // the name, e.g. "DAT1,#9000002000…" on the network.
    const std::string part = fields.empty() ? "ALL" : Text::upper(fields[0]);
    if (part != "ALL" && part != "DAT1") {
        return context.commandError(CommandError::UnknownKeyword);
    }
    context.replyBare(part + "," +
                      blockText(curveOf(context.instrument(), channel), context.port()));
}

// The item must match exactly, in upper case and with its '?'. An unknown item leaves the text
// empty, which the caller treats as UnknownHeader. The multiplier of 8e-5 prints as
// "8.000000E-05".
std::string preambleItem(const Preamble& preamble, std::string_view item) {
    char text[32] = "";
    if (item == "YOFF?") {
        std::snprintf(text, sizeof text, "%.6E", preamble.yOffset);
    } else if (item == "YMULT?") {
        std::snprintf(text, sizeof text, "%.6E", preamble.yMultiplier);
    } else if (item == "XINCR?") {
        std::snprintf(text, sizeof text, "%.6E", preamble.xIncrement);
    } else if (item == "PT_OFF?") {
        std::snprintf(text, sizeof text, "%ld", preamble.pointOffset);
    }
    return text;
}

}  // namespace

// Each entry pairs the short and long header, takes both forms, and is active only for presets
// that have kOtherMakerWaveforms.
void OtherMakerCommands::install(CommandTable& table) {
    using F = CommandForm;
    table.add({"CHDR", "COMM_HEADER", F::Both, kOtherMakerWaveforms, fixedSetting("OFF")});
    table.add({"CORD", "COMM_ORDER", F::Both, kOtherMakerWaveforms, fixedSetting("LO")});
    table.add(
        {"CFMT", "COMM_FORMAT", F::Both, kOtherMakerWaveforms, fixedSetting("DEF9,WORD,BIN")});
    table.add({"WFSU", "WAVEFORM_SETUP", F::Both, kOtherMakerWaveforms,
               fixedSetting("SP,0,NP,0,FP,0,SN,0")});
    // It is reached as "CH<n>:WF?", and curve reads n from the command's prefix.
    table.add({"WF", "WAVEFORM", F::Both, kOtherMakerWaveforms, curve});
}

std::optional<std::string> OtherMakerCommands::answerPreamble(Instrument& instrument,
                                                              std::string_view message, Port port) {
    const std::string text = Text::upper(Text::trim(message));
    // rfind from position 0 is a prefix test: only messages that start with "WFMPRE:" are taken.
    if (text.rfind(kPreamblePath, 0) != 0) {
        return std::nullopt;
    }
    // "WFMPRE:CH1:YOFF?;YMULT?;..." - the later items stay on the path of the first.
    const std::size_t colon = text.find(':', kPreamblePath.size());
    // The channel is the text between "WFMPRE:" and the next colon, e.g. "CH1" in
    // "WFMPRE:CH1:YOFF?". Without a second colon the channel is 0.
    const int channel =
        colon == std::string::npos
            ? 0
            : channelNumber(instrument, std::string_view(text).substr(
                                            kPreamblePath.size(), colon - kPreamblePath.size()));
    // An empty string rather than nullopt marks the message as a preamble query that gets no
    // answer, and the error is left on the instrument.
    if (channel == 0) {
        instrument.recordCommandError(CommandError::IllegalHeader);
        return std::string();
    }
    const Preamble preamble = preambleOf(instrument, channel);
    std::string reply;
    // A nonzero channel means the colon was found, so colon + 1 lies inside the text.
    std::string_view items = std::string_view(text).substr(colon + 1);
    // Example: "YOFF?;YMULT?" on a 2 V channel gives "0.000000E+00;8.000000E-05".
    while (!items.empty()) {
        const std::size_t end = std::min(items.find(';'), items.size());
        const std::string value = preambleItem(preamble, Text::trim(items.substr(0, end)));
        // One unknown item drops the whole reply, including items already answered.
        if (value.empty()) {
            instrument.recordCommandError(CommandError::UnknownHeader);
            return std::string();
        }
        reply += (reply.empty() ? "" : ";") + value;
        // Clamping to the size removes the last item when no ';' follows it, and a trailing ';'
        // simply ends the loop.
        items.remove_prefix(std::min(end + 1, items.size()));
    }
    // The serial port ends the reply with its configured terminator; every other port ends it with
    // a newline.
    return reply + (port == Port::Serial ? instrument.rs232.outputEnd : std::string("\n"));
}

}  // namespace corvix::sim
