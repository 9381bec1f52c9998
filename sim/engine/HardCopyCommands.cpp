// SPDX-License-Identifier: MIT
#include "engine/HardCopyCommands.h"

#include "engine/BmpWriter.h"
#include "engine/CommandContext.h"
#include "engine/Preset.h"
#include "engine/ScreenRenderer.h"
#include "engine/Text.h"

#include <algorithm>
#include <string_view>

namespace corvix::sim {

namespace {

// Compared against upper-cased values, so "bmpcomp" is accepted as well.
constexpr std::string_view kDevices[] = {"BMP", "BMPCOMP"};
constexpr std::string_view kBackgrounds[] = {"BLACK", "WHITE"};

struct PrintPort {
    std::string_view name;
    Port port;
};
// Maps the PORT value of "HCSU" to a port; printScreen matches it against the port that asked.
constexpr PrintPort kPorts[] = {{"GPIB", Port::Gpib}, {"NET", Port::Network}, {"RS", Port::Serial}};

// The compressed device needs both the preset feature and the runtime flag.
bool compressionAvailable(const Instrument& instrument) {
    return instrument.preset().has(kCompressedHardCopy) && instrument.hardCopy.compressionAvailable;
}

template <std::size_t N>
bool isOneOf(const std::string& word, const std::string_view (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool isPortName(const std::string& word) {
    return std::any_of(std::begin(kPorts), std::end(kPorts),
                       [&](const PrintPort& entry) { return entry.name == word; });
}

// One keyword-value pair of "HCSU"; false when it is not understood.
bool applySetup(CommandContext& context, const std::string& keyword, const std::string& value) {
    HardCopyState& settings = context.instrument().hardCopy;
    // When BMPCOMP is unavailable, an execution error is recorded but the pair still counts as
    // understood. The device stays unchanged and the remaining pairs still apply.
    if (keyword == "DEV" && isOneOf(value, kDevices)) {
        if (value == "BMPCOMP" && !compressionAvailable(context.instrument())) {
            context.executionError(ExecutionError::ParameterError);
            return true;
        }
        settings.device = value;
        return true;
    }
    if (keyword == "PORT" && isPortName(value)) {
        settings.port = value;
        return true;
    }
    if (keyword == "BCKG" && isOneOf(value, kBackgrounds)) {
        settings.background = value;
        return true;
    }
    // An unknown keyword or a value outside its list gives false, which the caller reports as
    // UnknownKeyword.
    return false;
}

void hardCopySetup(CommandContext& context) {
    HardCopyState& settings = context.instrument().hardCopy;
    // For example, "DEV,BMP,PORT,GPIB,BCKG,BLACK", headed according to the header mode.
    if (context.command().query) {
        return context.reply("DEV," + settings.device + ",PORT," + settings.port + ",BCKG," +
                             settings.background);
    }
    const auto fields = context.fields();
    // Arguments must come in keyword-value pairs. An empty or odd field count applies nothing.
    if (fields.empty() || fields.size() % 2 != 0) {
        return context.commandError(CommandError::MissingArgument);
    }
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        // Pairs apply in order and stop at the first bad one; earlier pairs keep their effect.
        // "DEV,BMP,PORT,XX" sets the device and then records UnknownKeyword.
        if (!applySetup(context, Text::upper(fields[i]), Text::upper(fields[i + 1]))) {
            return context.commandError(CommandError::UnknownKeyword);
        }
    }
}

// The print goes to the port the set-up names: asked over another port, nothing comes back.
void printScreen(CommandContext& context) {
    Instrument& instrument = context.instrument();
    HardCopyState& settings = instrument.hardCopy;
    // True only when the set-up port names the port this command arrived on.
    const bool toThisPort =
        std::any_of(std::begin(kPorts), std::end(kPorts), [&](const PrintPort& entry) {
            return entry.name == settings.port && entry.port == context.port();
        });
    // The count rises even when the print goes to another port and nothing is answered.
    ++settings.prints;
    if (!toThisPort) {
        return;
    }
    ScreenImage screen = ScreenRenderer::render(instrument);
    if (!settings.screenOn) {
        // With the screen off, every pixel becomes palette index 0.
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
    }
    // A monochrome screen is never compressed, since compressed() always writes 8 bits per pixel.
    const bool compress = settings.device == "BMPCOMP" && !screen.monochrome;
    std::string image = compress ? BmpWriter::compressed(screen) : BmpWriter::plain(screen);
    // Pads so the image plus its one-byte terminator equal dumpBytes. dumpBytes 2000 with a
    // 1500-byte image gives 1999 bytes; a smaller setting leaves the image as drawn.
    if (settings.dumpBytes > image.size() + 1) {
        image.resize(settings.dumpBytes - 1, '\0');  // the terminator takes the last byte
    }
    // The image goes out bare: no header and no block prefix.
    context.replyBare(image);
}

void screenSaver(CommandContext& context) {
    HardCopyState& settings = context.instrument().hardCopy;
    if (context.command().query) {
        return context.reply(settings.screenSaverEnabled ? "YES" : "NO");
    }
    const std::string word = Text::normalized(context.command().arguments);
    if (word != "YES" && word != "NO") {
        return context.commandError(CommandError::UnknownKeyword);
    }
    settings.screenSaverEnabled = word == "YES";
}

// Set-only in the table, so there is no query branch.
void screenOn(CommandContext& context) {
    const std::string word = Text::normalized(context.command().arguments);
    if (word != "ON" && word != "OFF") {
        return context.commandError(CommandError::UnknownKeyword);
    }
    context.instrument().hardCopy.screenOn = word == "ON";
}

void display(CommandContext& context) {
    HardCopyState& settings = context.instrument().hardCopy;
    if (context.command().query) {
        return context.reply(settings.displayOn ? "ON" : "OFF");
    }
    const std::string word = Text::normalized(context.command().arguments);
    if (word != "ON" && word != "OFF") {
        return context.commandError(CommandError::UnknownKeyword);
    }
    settings.displayOn = word == "ON";
}

// The automation bridge's statement without blanks outside double quotes.
std::string statementOf(const CommandContext& context) {
    const auto fields = context.fields();
    std::string statement;
    bool quoted = false;
    // Only a single field is used. When the arguments split into more than one field, the
    // statement is empty.
    for (char c : fields.size() == 1 ? fields.front() : std::string()) {
        // Each double quote toggles quoting and is kept itself, so app.HardCopy.HardCopyArea =
        // "Grid Area" becomes app.HardCopy.HardCopyArea="Grid Area".
        quoted = c == '"' ? !quoted : quoted;
        if (quoted || !Text::isSpace(c)) {
            statement += c;
        }
    }
    return statement;
}

// True is written as -1 and false as 0.
std::string flagText(bool value) {
    return value ? "-1" : "0";
}

bool flagValue(const std::string& text) {
    // Any nonzero integer means true; text that is not an integer means false.
    const auto value = Text::integer(text);
    return value && *value != 0;
}

// "return=app.HardCopy.<name>" answers with the command header of the current header mode.
bool queryProperty(CommandContext& context, const std::string& property) {
    const HardCopyState& settings = context.instrument().hardCopy;
    if (property == "USEPRINTPALETTE") {
        context.reply(flagText(settings.usePrintPalette));
    } else if (property == "HARDCOPYAREA") {
        context.reply(settings.hardCopyArea);
    } else if (property == "GRIDAREAONLY") {
        context.reply(flagText(settings.gridAreaOnly));
    } else {
        return false;
    }
    return true;
}

// "app.HardCopy.<name>=<value>".
bool setProperty(CommandContext& context, const std::string& property, std::string value) {
    HardCopyState& settings = context.instrument().hardCopy;
    if (property == "USEPRINTPALETTE") {
        settings.usePrintPalette = flagValue(value);
    } else if (property == "GRIDAREAONLY") {
        settings.gridAreaOnly = flagValue(value);
    } else if (property == "HARDCOPYAREA" && value.size() >= 2 && value.front() == '"' &&
               value.back() == '"') {
        settings.hardCopyArea = value.substr(1, value.size() - 2);
    } else {
        return false;
    }
    return true;
}

CommandHandler scriptWithHardCopy(CommandHandler identification) {
    return [identification](CommandContext& context) {
        // Both prefixes are matched against the upper-cased statement, so property names are
        // case-insensitive.
        constexpr std::string_view kQuery = "RETURN=APP.HARDCOPY.";
        constexpr std::string_view kAssign = "APP.HARDCOPY.";
        const std::string statement = statementOf(context);
        const std::string upper = Text::upper(statement);
        // Only a query may read a property, and an unknown name records ParameterError.
        if (context.command().query && upper.rfind(kQuery, 0) == 0) {
            if (!queryProperty(context, upper.substr(kQuery.size()))) {
                context.executionError(ExecutionError::ParameterError);
            }
            return;
        }
        const std::size_t equals = statement.find('=');
        if (!context.command().query && upper.rfind(kAssign, 0) == 0 &&
            equals != std::string::npos) {
            const std::string property = upper.substr(kAssign.size(), equals - kAssign.size());
            // The property name comes from the upper-cased text, while the value keeps its
            // original case.
            if (!setProperty(context, property, statement.substr(equals + 1))) {
                context.executionError(ExecutionError::ParameterError);
            }
            return;
        }
        // A set statement outside app.HardCopy, or any query when no earlier "VBS" handler
        // existed, records ParameterError. Other queries go to the earlier handler.
        if (!context.command().query || !identification) {
            return context.executionError(ExecutionError::ParameterError);
        }
        identification(context);
    };
}

}  // namespace

void HardCopyCommands::install(CommandTable& table) {
    using F = CommandForm;
    table.add({"HCSU", "HARDCOPY_SETUP", F::Both, kVendorCommands, hardCopySetup});
    table.add({"SCDP", "SCREEN_DUMP", F::Set, kVendorCommands, printScreen});
    table.add({"SCSV", "SCREEN_SAVE", F::Both, kScreenSaver, screenSaver});
    table.add({"SCRN", "SCREEN", F::Set, kScreenSaver, screenOn});
    table.add({"DISP", "DISPLAY", F::Both, kVendorCommands, display});
    // Captures the "VBS" handler installed earlier before replacing it. The new entry has no long
    // name and requires kScripting.
    const CommandSpec* script = table.find("VBS");
    CommandHandler identification = script != nullptr ? script->handler : CommandHandler{};
    table.add({"VBS", "", F::Both, kScripting, scriptWithHardCopy(identification)});
}

}  // namespace corvix::sim
