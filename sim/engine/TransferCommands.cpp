// SPDX-License-Identifier: MIT
#include "engine/TransferCommands.h"

#include "engine/CommandContext.h"
#include "engine/HexText.h"
#include "engine/Instrument.h"
#include "engine/MediaStore.h"
#include "engine/Preset.h"
#include "engine/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvix::sim {

namespace {

// Every file and firmware block ends with the content's CRC-32 as eight lower-case hex digits.
constexpr std::size_t kChecksumLength = 8;
// Names longer than this are turned away by fileLocation with MissingArgument, the same error as a
// malformed argument list, so a 256-character name never reaches the media store.
constexpr std::size_t kLongestFileName = 255;

// One family of trace names: the letters followed by a number from 1 up to the count, checked by
// isNumbered.
struct TraceGroup {
    std::string_view letters;
    int count;  // 0: as many as the preset has channels
};

// The traces the instrument can deliver: inputs, memories, math functions and zooms, and the
// classic instruments' trace functions.
constexpr TraceGroup kTraceGroups[] = {
    {"C", 0}, {"M", Instrument::kMemoryCount}, {"F", 8}, {"Z", 8}};
// These names match only exactly as written and carry no number, unlike the groups above.
constexpr std::string_view kTraceFunctions[] = {"TA", "TB", "TC", "TD"};
// The parts "WF?" accepts as its first field. An empty field list means "ALL", and any other word
// is an UnknownKeyword.
constexpr std::string_view kParts[] = {"ALL", "DESC", "TEXT", "TIME", "DAT1", "DAT2"};

// The format and set-up that "CFMT" and "WFSU" change and "WF?" and "INSPECT?" read. One instance
// is shared through a shared_ptr by all the handlers of one commands() call.
struct TransferState {
    bool wordData = false;  // "CFMT DEF9,WORD|BYTE,BIN|HEX"
    // True when "CFMT" chose HEX. readWaveform then hex-encodes the block even on a port that is
    // not serial.
    bool hexData = false;
    // Indexed in the order of kSetupKeys. All four start at zero, so a fresh state answers "WFSU?"
    // with "SP,0,NP,0,FP,0,SN,0".
    long setup[4] = {};  // "WFSU": SP, NP, FP, SN
    WaveformSource source;
};

// A key's position here is its slot in TransferState::setup, which waveformSetup relies on when it
// subtracts the array's begin.
constexpr std::string_view kSetupKeys[] = {"SP", "NP", "FP", "SN"};

// Bitwise, without a table: the instrument's side computes it another way than the program.
std::uint32_t crc32(std::string_view bytes) {
    // The standard reflected CRC-32: start from all ones, shift right one bit at a time, and
    // invert at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Always eight characters, because %08x zero-pads the 32-bit value. This is what checkedContent
// compares the trailing bytes of a block against.
std::string checksumText(std::string_view bytes) {
    char text[kChecksumLength + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc32(bytes)));
    return text;
}

// The content of a block that ends with its checksum; null when the checksum does not match.
std::optional<std::string> checkedContent(const std::string& block) {
    // Blocks shorter than the checksum cannot carry one and are rejected before substr could be
    // asked for a negative length.
    if (block.size() < kChecksumLength) {
        return std::nullopt;
    }
    // For a 12-byte block, the first 4 bytes are the content and the last 8 must equal
    // checksumText of those 4. Lower-case digits are required, because the comparison is exact.
    const std::string content = block.substr(0, block.size() - kChecksumLength);
    const std::string sent = block.substr(content.size());
    if (sent != checksumText(content)) {
        return std::nullopt;
    }
    return content;
}

// Frames bytes as a definite-length block: "#9", then the payload size as nine zero-padded digits.
// A 1234-byte payload gets the header "#9000001234". The size counts the payload after hex
// encoding.
std::string blockText(std::string_view bytes, bool hex) {
    const std::string payload = hex ? HexText::encode(bytes) : std::string(bytes);
    // The header is 11 characters plus the terminator, which fits in 16 for any size below 10^9.
    char count[16];
    std::snprintf(count, sizeof count, "#9%09zu", payload.size());
    return count + payload;
}

// Matches against a fixed array of words. The comparison is exact, so callers upper-case the word
// first where case should not matter.
template <std::size_t N>
bool isOneOf(std::string_view word, const std::string_view (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The character after the letters must be 1 to 9, which rules out "C0", "C01" and a bare "C". The
// whole rest must then parse as an integer no greater than count. With count 4, "C4" is accepted
// and "C5" is not.
bool isNumbered(std::string_view name, std::string_view letters, int count) {
    if (name.size() <= letters.size() || name.substr(0, letters.size()) != letters ||
        name[letters.size()] < '1' || name[letters.size()] > '9') {
        return false;
    }
    const auto number = Text::integer(name.substr(letters.size()));
    return number && *number <= count;
}

// A group with count 0 takes its limit from the preset's channel count, so the number of inputs
// follows the instrument being simulated.
bool isTrace(const Instrument& instrument, std::string_view name) {
    return isOneOf(name, kTraceFunctions) ||
           std::any_of(std::begin(kTraceGroups), std::end(kTraceGroups), [&](const TraceGroup& g) {
               return isNumbered(name, g.letters,
                                 g.count > 0 ? g.count : instrument.preset().channelCount);
           });
}

// 0 to 3 for M1 to M4, -1 for any other trace.
int memoryIndex(std::string_view name) {
    // Only two-character names qualify, so "M10" gives -1 even if the number were in range. The
    // check against '0' + kMemoryCount sets the upper bound on the digit.
    if (name.size() != 2 || name[0] != 'M' || name[1] < '1' ||
        name[1] > '0' + Instrument::kMemoryCount) {
        return -1;
    }
    // For example, "M3" gives '3' - '1' = 2.
    return name[1] - '1';
}

// Copies the "WFSU" slots in the order SP, NP, FP, SN into sparsing, points, firstPoint and
// segment. The byte order comes from the instrument, not from this state. hexData is not passed
// on, because readWaveform applies hex encoding itself when it frames the block.
WaveformRequest requestFor(CommandContext& context, const TransferState& state, std::string part) {
    WaveformRequest request;
    request.trace = context.command().prefix;
    request.part = std::move(part);
    request.wordData = state.wordData;
    request.byteOrder = context.instrument().byteOrder;
    request.sparsing = state.setup[0];
    request.points = state.setup[1];
    request.firstPoint = state.setup[2];
    request.segment = state.setup[3];
    return request;
}

// The query reply rebuilds the three fields from the state, for example "DEF9,WORD,HEX".
void dataFormat(CommandContext& context, TransferState& state) {
    if (context.command().query) {
        return context.reply(std::string("DEF9,") + (state.wordData ? "WORD" : "BYTE") + "," +
                             (state.hexData ? "HEX" : "BIN"));
    }
    const auto fields = context.fields();
    // Exactly three fields are needed. Anything else leaves the format unchanged.
    if (fields.size() != 3) {
        return context.commandError(CommandError::MissingArgument);
    }
    // Keywords are compared upper-cased, so "def9,word,hex" is accepted as well.
    const std::string form = Text::upper(fields[0]);
    const std::string size = Text::upper(fields[1]);
    const std::string encoding = Text::upper(fields[2]);
    if (form != "DEF9" || (size != "BYTE" && size != "WORD") ||
        (encoding != "BIN" && encoding != "HEX")) {
        return context.commandError(CommandError::UnknownKeyword);
    }
    state.wordData = size == "WORD";
    state.hexData = encoding == "HEX";
}

// Sets any subset of the four values as key/value pairs in any order. Keys left out keep their
// value, and a repeated key takes its last value: "SP,2,SP,4" leaves SP at 4.
void waveformSetup(CommandContext& context, TransferState& state) {
    if (context.command().query) {
        char text[128];
        std::snprintf(text, sizeof text, "SP,%ld,NP,%ld,FP,%ld,SN,%ld", state.setup[0],
                      state.setup[1], state.setup[2], state.setup[3]);
        return context.reply(text);
    }
    const auto fields = context.fields();
    // An odd count means a key without its value.
    if (fields.empty() || fields.size() % 2 != 0) {
        return context.commandError(CommandError::MissingArgument);
    }
    // Every pair is checked before any is applied, so a bad set-up changes nothing.
    long setup[4];
    std::copy(std::begin(state.setup), std::end(state.setup), setup);
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        const auto key =
            std::find(std::begin(kSetupKeys), std::end(kSetupKeys), Text::upper(fields[i]));
        const auto value = Text::integer(fields[i + 1]);
        // The key is checked before the value, so a pair that is wrong in both places reports
        // UnknownKeyword.
        if (key == std::end(kSetupKeys)) {
            return context.commandError(CommandError::UnknownKeyword);
        }
        // Negative values and numbers that do not parse both give IllegalNumber.
        if (!value || *value < 0) {
            return context.commandError(CommandError::IllegalNumber);
        }
        setup[key - std::begin(kSetupKeys)] = *value;
    }
    std::copy(std::begin(setup), std::end(setup), state.setup);
}

// Answers "<part>,<block>". The image comes from the installed source when there is one, otherwise
// only from a stored memory.
void readWaveform(CommandContext& context, TransferState& state) {
    const auto fields = context.fields();
    const std::string part = fields.empty() ? "ALL" : Text::upper(fields[0]);
    if (!isOneOf(part, kParts)) {
        return context.commandError(CommandError::UnknownKeyword);
    }
    const Instrument& instrument = context.instrument();
    // -1 for any trace other than a memory, which skips the fallback below.
    const int memory = memoryIndex(context.command().prefix);
    // Without a source of images a memory still gives back exactly what was stored in it.
    std::optional<std::string> image;
    if (state.source.render) {
        image = state.source.render(instrument, requestFor(context, state, part));
    } else if (memory >= 0 && part == "ALL" && !instrument.memories[memory].empty()) {
        const auto& stored = instrument.memories[memory];
        image = std::string(stored.begin(), stored.end());
    }
    // A trace without a waveform answers an empty block.
    const bool hex = context.port() == Port::Serial || state.hexData;
    // With binary data and no image, the reply to "WF? ALL" is "ALL,#9000000000".
    context.reply(part + "," + blockText(image.value_or(std::string()), hex));
}

// Only memories can be written, and this is checked before the arguments, so "C1:WF ALL,..." is a
// PermissionError even with a good block. The image is stored byte for byte and later returned by
// "WF?" when no source renders it.
void writeWaveform(CommandContext& context, const TransferState& state) {
    const int memory = memoryIndex(context.command().prefix);
    if (memory < 0) {
        return context.executionError(ExecutionError::PermissionError);
    }
    const auto fields = context.fields();
    if (fields.empty() || Text::upper(fields[0]) != "ALL") {
        return context.commandError(CommandError::UnknownKeyword);
    }
    const auto& block = context.command().block;
    if (!block) {
        return context.commandError(CommandError::MissingArgument);
    }
    // Without an accepts check from the source, any non-empty block is taken.
    const bool accepted = state.source.accepts ? state.source.accepts(*block) : !block->empty();
    if (!accepted) {
        return context.executionError(ExecutionError::ParameterError);
    }
    context.instrument().memories[memory].assign(block->begin(), block->end());
}

// Unknown trace prefixes are an IllegalHeader for both the query and the set form.
void waveform(CommandContext& context, TransferState& state) {
    if (!isTrace(context.instrument(), context.command().prefix)) {
        return context.commandError(CommandError::IllegalHeader);
    }
    if (context.command().query) {
        return readWaveform(context, state);
    }
    writeWaveform(context, state);
}

// The reply quotes the item left-aligned in 20 columns, then ": " and the value. "COMM_TYPE" with
// the value "byte" gives "COMM_TYPE           : byte" inside quotes.
void inspect(CommandContext& context, TransferState& state) {
    if (!isTrace(context.instrument(), context.command().prefix)) {
        return context.commandError(CommandError::IllegalHeader);
    }
    const auto fields = context.fields();
    // Exactly one non-empty item name is required.
    if (fields.size() != 1 || fields[0].empty()) {
        return context.commandError(CommandError::MissingArgument);
    }
    const std::string item = Text::upper(fields[0]);
    std::optional<std::string> value;
    // The request always names the "DESC" part, since the items are read from the descriptor.
    if (state.source.inspect) {
        value =
            state.source.inspect(context.instrument(), requestFor(context, state, "DESC"), item);
    }
    // Without a source, and for any item the source cannot answer, the error is recorded and an
    // empty quoted string is still sent as the reply.
    if (!value) {
        context.executionError(ExecutionError::ParameterError);
        return context.reply("\"\"");
    }
    char text[256];
    // snprintf cuts a reply longer than 255 characters instead of overflowing the buffer.
    std::snprintf(text, sizeof text, "\"%-20s: %s\"", item.c_str(), value->c_str());
    context.reply(text);
}

// "DISK,<disk>,FILE,'<name>'": where the file lives, or null with the error recorded.
std::optional<FileLocation> fileLocation(CommandContext& context,
                                         const std::vector<std::string>& f) {
    // Needs at least the four fields "DISK,<disk>,FILE,<name>", with a name of 1 to
    // kLongestFileName characters. The keywords are compared upper-cased.
    if (f.size() < 4 || Text::upper(f[0]) != "DISK" || Text::upper(f[2]) != "FILE" ||
        f[3].empty() || f[3].size() > kLongestFileName) {
        context.commandError(CommandError::MissingArgument);
        return std::nullopt;
    }
    auto location = context.instrument().media.locate(f[1], f[3]);
    // A disk or path that cannot be found, including a location without a directory, is an
    // EnvironmentError.
    if (!location || location->directory == nullptr) {
        context.executionError(ExecutionError::EnvironmentError);
        return std::nullopt;
    }
    // The medium must be present before either reading or writing.
    if (!location->medium->present) {
        context.executionError(ExecutionError::MediumAbsent);
        return std::nullopt;
    }
    return location;
}

// The lookup uses the upper-cased name, so it does not depend on the case the file was written or
// asked for with.
void readFile(CommandContext& context, const FileLocation& location) {
    const auto file = location.directory->files.find(MediaStore::upper(location.name));
    if (file == location.directory->files.end()) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    const std::string& content = file->second.content;
    // The reply block ends with the content's checksum, which is the same form writeFile expects
    // back.
    context.replyBlock(content + checksumText(content));
}

// The checks run in a fixed order: checksum, write protection, free space. A corrupt block is
// therefore a ParameterError even on a protected medium.
void writeFile(CommandContext& context, const FileLocation& location) {
    auto content = checkedContent(*context.command().block);
    if (!content) {
        return context.executionError(ExecutionError::ParameterError);
    }
    if (location.medium->writeProtected) {
        return context.executionError(ExecutionError::WriteProtected);
    }
    const std::string key = MediaStore::upper(location.name);
    const auto existing = location.directory->files.find(key);
    // The bytes of a file being replaced count as free. With 100 bytes free and an existing
    // 50-byte file, new content of up to 150 bytes fits.
    const std::uint64_t replaced =
        existing == location.directory->files.end() ? 0 : existing->second.content.size();
    if (content->size() > location.medium->freeBytes() + replaced) {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    // operator[] creates the entry for a new file or reuses the existing one under the same
    // upper-cased key.
    StoredFile& file = location.directory->files[key];
    // The classic instruments keep 8.3 names in upper case; the newer ones keep the name.
    file.name =
        context.instrument().media.classic() ? MediaStore::upper(location.name) : location.name;
    file.content = std::move(*content);
    // The file is stamped with the instrument's clock at the moment of the write.
    file.time = StoredTime::from(context.instrument().clock());
}

void transferFile(CommandContext& context, TransferState&) {
    auto fields = context.fields();
    const bool query = context.command().query;
    // The block of a write leaves an empty last field behind its comma.
    if (!query && (fields.size() != 5 || !fields[4].empty() || !context.command().block)) {
        return context.commandError(CommandError::MissingArgument);
    }
    // fileLocation has already recorded the error when it returns null, so nothing more is
    // reported here.
    const auto location = fileLocation(context, fields);
    if (!location) {
        return;
    }
    if (query) {
        return readFile(context, *location);
    }
    writeFile(context, *location);
}

// A firmware upload is taken only with the acquisition stopped; the instrument answers "1"
// once the new image is in place.
void flash(CommandContext& context, TransferState&) {
    const auto fields = context.fields();
    const auto& block = context.command().block;
    // Accepts only "BOTH," followed by a block. The empty second field is what the block leaves
    // behind its comma.
    if (fields.size() != 2 || Text::upper(fields[0]) != "BOTH" || !fields[1].empty() || !block) {
        return context.commandError(CommandError::MissingArgument);
    }
    // Refused as an EnvironmentError unless the trigger mode is exactly "STOP".
    if (context.instrument().settings.triggerMode != "STOP") {
        return context.executionError(ExecutionError::EnvironmentError);
    }
    // The block must carry a matching checksum and at least one byte of content.
    const auto image = checkedContent(*block);
    if (!image || image->empty()) {
        return context.executionError(ExecutionError::ParameterError);
    }
    // replyBare is used for the "1".
    context.replyBare("1");
}

using StateHandler = void (*)(CommandContext&, TransferState&);

// Each handler holds a copy of the shared_ptr, so the state lives as long as any handler installed
// from it.
CommandHandler bound(const std::shared_ptr<TransferState>& state, StateHandler handler) {
    return [state, handler](CommandContext& context) { handler(context, *state); };
}

}  // namespace

// Each call makes a new TransferState, so the six handlers returned by one call share a format and
// set-up, and separate calls never do.
std::vector<CommandSpec> TransferCommands::commands(WaveformSource source) {
    // Each engine installs its own commands, so the state belongs to one instrument; the
    // engine's lock serialises the handlers.
    auto state = std::make_shared<TransferState>();
    state->source = std::move(source);
    using F = CommandForm;
    return {
        {"CFMT", "COMM_FORMAT", F::Both, kVendorCommands, bound(state, dataFormat)},
        {"WFSU", "WAVEFORM_SETUP", F::Both, kVendorCommands, bound(state, waveformSetup)},
        {"WF", "WAVEFORM", F::Both, kVendorCommands, bound(state, waveform)},
        {"INSP", "INSPECT", F::Query, kVendorCommands, bound(state, inspect)},
        {"TRANSFER_FILE", "", F::Both, kVendorCommands, bound(state, transferFile)},
        {"$$SY_FLASH", "", F::Set, kVendorCommands, bound(state, flash)},
    };
}

// Adds one fresh set of the six commands to the table. The source is moved into their shared
// state.
void TransferCommands::install(CommandTable& table, WaveformSource source) {
    for (CommandSpec& entry : commands(std::move(source))) {
        table.add(std::move(entry));
    }
}

}  // namespace corvix::sim
