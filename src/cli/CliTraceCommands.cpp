// SPDX-License-Identifier: MIT
#include "cli/CliTraceCommands.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cli/CapturePattern.h"
#include "cli/CliCommands.h"
#include "comm/DeviceLink.h"
#include "comm/InstrumentTransfer.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"
#include "waveform/AsciiExport.h"
#include "waveform/BlockRenderer.h"
#include "waveform/OtherMakerTrace.h"
#include "waveform/TraceNames.h"
#include "waveform/TraceSend.h"
#include "waveform/WaveformConversion.h"

namespace corvix {

namespace {

constexpr float kIdentifyTimeout = 1.0f;
constexpr const char* kTraceExtension = "trc";

// The numbered options of "trace get": the instrument's WFSU values and the number of captures.
constexpr const char* kNumberOptions[] = {"--sparsing", "--points", "--first", "--segment",
                                          "--count"};

}  // namespace

// The words of a command split into its positional words and its options.
struct CliTraceCommands::Arguments {
    std::vector<std::string> words;
    std::map<std::string, int> numbers;
    AsciiFormat format;
    bool word = false;
    bool ascii = false;
    bool batch = false;
    std::string problem;

    int number(const char* option) const {
        auto found = numbers.find(option);
        return found == numbers.end() ? 0 : found->second;
    }

    static Arguments parse(const std::vector<std::string>& items);
    bool takeValue(const std::string& option, const std::string* value);
};

CliTraceCommands::Arguments CliTraceCommands::Arguments::parse(
    const std::vector<std::string>& items) {
    Arguments parsed;
    for (size_t i = 0; i < items.size() && parsed.problem.empty(); ++i) {
        const std::string& item = items[i];
        const std::string* next = i + 1 < items.size() ? &items[i + 1] : nullptr;
        if (item == "--word") {
            parsed.word = true;
        } else if (item == "--ascii") {
            parsed.ascii = true;
        } else if (item == "--batch") {
            parsed.batch = true;
        } else if (item == "--time") {
            parsed.format.fileFormat = AsciiFormat::kTimeAndAmplitude;
        } else if (item == "--raw") {
            parsed.format.raw = true;
        } else if (item.rfind("--", 0) == 0) {
            if (parsed.takeValue(item, next)) {
                ++i;
            }
        } else {
            parsed.words.push_back(item);
        }
    }
    return parsed;
}

bool CliTraceCommands::Arguments::takeValue(const std::string& option, const std::string* value) {
    if (!value) {
        problem = option + " needs a value";
        return false;
    }
    if (option == "--delimiter") {
        if (!AsciiFormat::delimiterFromName(*value, format.delimiterChoice)) {
            problem = "--delimiter takes space, comma or tab, not '" + *value + "'";
        }
        return true;
    }
    for (const char* known : kNumberOptions) {
        if (option != known) {
            continue;
        }
        char* end = nullptr;
        long n = std::strtol(value->c_str(), &end, 10);
        if (value->empty() || *end != '\0' || n < 0 || n > INT_MAX) {
            problem = option + " takes a number from 0 up, not '" + *value + "'";
        }
        numbers[option] = static_cast<int>(n);
        return true;
    }
    problem = "unknown option " + option;
    return false;
}

int CliTraceCommands::failed(const std::string& what) {
    m_err << "corvix-cli: " << what << "\n";
    return CliCommands::kFailed;
}

int CliTraceCommands::usage(const std::string& problem) {
    m_err << "corvix-cli: " << problem << "\n";
    return CliCommands::kUsage;
}

int CliTraceCommands::trace(const std::vector<std::string>& items) {
    Arguments arguments = Arguments::parse(items);
    if (!arguments.problem.empty()) {
        return usage(arguments.problem);
    }
    const std::vector<std::string>& words = arguments.words;
    std::string action = words.empty() ? "" : words[0];
    if (action == "list" && words.size() == 1) {
        return list();
    }
    if (action == "get" && words.size() == 3) {
        return get(arguments);
    }
    if (action == "props" && words.size() == 2) {
        return props(words[1]);
    }
    if (action == "send" && words.size() == 3) {
        return send(words[1], words[2]);
    }
    return usage(std::string("usage: corvix-cli ") + kTraceUsage);
}

DeviceLink* CliTraceCommands::identifiedDevice() {
    DeviceLink* link = m_device();
    if (link) {
        // Identification leaves its own timeout on the link; the person's --timeout is the one
        // the operation runs with.
        float timeout = link->GetTimeout();
        link->Identify(true, kIdentifyTimeout);
        link->SetTimeout(timeout);
    }
    return link;
}

int CliTraceCommands::list() {
    DeviceLink* link = identifiedDevice();
    if (!link) {
        return CliCommands::kFailed;
    }
    for (const std::string& name : traceNames(link->ident)) {
        m_out << name << "\n";
    }
    return CliCommands::kOk;
}

bool CliTraceCommands::readTrace(DeviceLink& link, const std::string& name,
                                 const std::string& block, const Arguments& arguments,
                                 std::vector<uint8_t>& bytes) {
    InstrumentTransfer transfer(link);
    bool read =
        transfer.ReadWaveform(name, bytes, block, arguments.word, arguments.number("--sparsing"),
                              arguments.number("--points"), arguments.number("--first"),
                              arguments.number("--segment"), false);
    if (!read) {
        failed(transfer.traceWasEmpty()
                   ? InstrumentTransfer::emptyTraceText(name)
                   : formatText(text(StringId::TraceReadFailedNamed), name.c_str(),
                                link.GetAddressString().c_str()));
    }
    return read;
}

// The file appears under its name only once all of it is written, so a failure never leaves
// a partial trace file that looks whole.
bool CliTraceCommands::saveTraceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string partial = path + ".part";
    std::string folder;
    if (!ExportByteArray(folder, partial, &bytes, false, kTraceExtension,
                         text(StringId::TraceFileFilter), true) ||
        std::rename(partial.c_str(), path.c_str()) != 0) {
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

int CliTraceCommands::get(const Arguments& arguments) {
    int count = arguments.numbers.contains("--count") ? arguments.number("--count") : 1;
    if (count < 1) {
        return usage("--count takes a number from 1 up");
    }
    std::string error;
    std::optional<CapturePattern> names = CapturePattern::parse(arguments.words[2], count, error);
    if (!names) {
        return usage(error);
    }
    DeviceLink* link = identifiedDevice();
    if (!link) {
        return CliCommands::kFailed;
    }
    for (int number = 1; number <= count; ++number) {
        if (int status = getOne(*link, arguments, names->name(number));
            status != CliCommands::kOk) {
            return status;
        }
    }
    return CliCommands::kOk;
}

int CliTraceCommands::getOne(DeviceLink& link, const Arguments& arguments,
                             const std::string& path) {
    const std::string& name = arguments.words[1];
    std::vector<uint8_t> bytes;
    if (!readTrace(link, name, "ALL", arguments, bytes)) {
        return CliCommands::kFailed;
    }
    if (!arguments.ascii) {
        return saveTraceFile(path, bytes) ? CliCommands::kOk
                                          : failed("could not write the trace file " + path);
    }
    const AsciiFormat& format = arguments.format;
    if (isOtherMakerModel(link.ident.model)) {
        std::optional<OtherMakerPreamble> preamble = OtherMakerPreamble::query(link, name);
        if (!preamble) {
            return failed("no waveform preamble for " + name + " from " + link.GetAddressString());
        }
        return writeOtherMakerAscii(bytes, *preamble, path, format.withTime(), format.delimiter())
                   ? CliCommands::kOk
                   : failed("the text file " + path + " was not written");
    }
    Waveform waveform = openWaveform(bytes, defaultTemplatePath(), false, false);
    if (!waveform.valid()) {
        return failed("the instrument's trace " + name + " is not a waveform image");
    }
    return writeAsciiData(waveform, path, format.withTime(), format.delimiter(), format.raw)
               ? CliCommands::kOk
               : failed("the text file " + path + " was not written");
}

int CliTraceCommands::props(const std::string& name) {
    DeviceLink* link = identifiedDevice();
    std::vector<uint8_t> bytes;
    if (!link || !readTrace(*link, name, "DESC", Arguments{}, bytes)) {
        return CliCommands::kFailed;
    }
    Waveform waveform = openWaveform(bytes, defaultTemplatePath(), true, false);
    if (!waveform.valid()) {
        return failed("the descriptor of " + name + " could not be read");
    }
    std::string descriptor;
    renderBlock(descriptor, *waveform.waveformTemplate(), waveform.image(), waveform.locations(),
                "WAVEDESC", 1);
    m_out << descriptor;
    return CliCommands::kOk;
}

int CliTraceCommands::send(const std::string& file, const std::string& memory) {
    if (!isMemoryTraceName(memory)) {
        return usage(text(StringId::OnlySendToMemories));
    }
    std::vector<uint8_t> bytes;
    if (!ImportByteArray(file, &bytes, false, kTraceExtension, text(StringId::TraceFileFilter))) {
        return failed(text(StringId::CouldNotReadTraceFromDisk));
    }
    DeviceLink* link = identifiedDevice();
    if (!link) {
        return CliCommands::kFailed;
    }
    return sendTraceToMemory(*link, bytes, memory) ? CliCommands::kOk
                                                   : failed("the trace was not sent to " + memory);
}

int CliTraceCommands::convert(const std::vector<std::string>& items) {
    Arguments arguments = Arguments::parse(items);
    if (!arguments.problem.empty()) {
        return usage(arguments.problem);
    }
    if (arguments.words.size() != 2 || arguments.word || arguments.ascii ||
        !arguments.numbers.empty()) {
        return usage(std::string("usage: corvix-cli ") + kConvertUsage);
    }
    const std::string& source = arguments.words[0];
    const std::string& destination = arguments.words[1];
    if (arguments.batch) {
        for (const std::string& written :
             convertWaveformFolder(source, destination, arguments.format, {}, {})) {
            m_out << written << "\n";
        }
        return CliCommands::kOk;
    }
    return convertWaveformFile(source, destination, arguments.format, {})
               ? CliCommands::kOk
               : failed(source + " was not converted: it is no readable waveform file");
}

}  // namespace corvix
