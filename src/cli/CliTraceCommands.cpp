// SPDX-License-Identifier: MIT
#include "cli/CliTraceCommands.h"

#include <climits>
#include <cstdlib>
#include <map>

#include "cli/CapturePattern.h"
#include "cli/CliCommands.h"
#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/TraceFetch.h"
#include "waveform/TraceNames.h"
#include "waveform/TraceSend.h"
#include "waveform/WaveformConversion.h"

namespace corvix {

namespace {

// The numbered options of "trace get": the instrument's WFSU values and the number of captures.
constexpr const char* kNumberOptions[] = {"--sparsing", "--points", "--first", "--segment",
                                          "--count"};

}  // namespace

// The words of a command split into its positional words and its options.
struct CliTraceCommands::Arguments {
    // The positional words in order, with every option and option value taken out.
    std::vector<std::string> words;
    // Holds only the options given, which lets get tell an absent --count from "--count 0".
    std::map<std::string, int> numbers;
    // Filled by --time, --raw and --delimiter; used for --ascii output and by convert.
    AsciiFormat format;
    bool word = false;
    bool ascii = false;
    bool batch = false;
    // The first problem found; parse stops at it and callers report it as a usage error.
    std::string problem;

    // An absent option reads as 0, the same as one given as 0.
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
    // The loop ends at the first problem, so later items are not examined.
    for (size_t i = 0; i < items.size() && parsed.problem.empty(); ++i) {
        const std::string& item = items[i];
        // next is null at the last item, which takeValue reports as "needs a value".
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
                // Skips the consumed value so it is not taken as a positional word.
                ++i;
            }
        } else {
            // Words with a single dash, such as "-y", are positional here.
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
        // An unknown name sets problem but still returns true, so the value is consumed and the
        // loop ends on the problem.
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
        // Accepts whole decimal text from 0 to INT_MAX only: "500" passes, while "5k", "-1" and ""
        // set problem.
        if (value->empty() || *end != '\0' || n < 0 || n > INT_MAX) {
            problem = option + " takes a number from 0 up, not '" + *value + "'";
        }
        numbers[option] = static_cast<int>(n);
        return true;
    }
    // Returns false so the word after an unknown option is not consumed; parse stops on problem
    // anyway.
    problem = "unknown option " + option;
    return false;
}

int CliTraceCommands::failed(const std::string& what) {
    ui().showMessage(what, MessageIcon::Error);
    return CliCommands::kFailed;
}

int CliTraceCommands::usage(const std::string& problem) {
    ui().showMessage(problem, MessageIcon::Error);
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
    // get needs the trace name in words[1] and the file name or pattern in words[2].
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

DeviceRegistry* CliTraceCommands::identifiedDevices() {
    return CliCommands::identified(m_devices(), m_identifyTimeout);
}

int CliTraceCommands::list() {
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    for (const std::string& name : traceNames(devices->GetActiveDevice().ident)) {
        m_out << name << "\n";
    }
    return CliCommands::kOk;
}

int CliTraceCommands::get(const Arguments& arguments) {
    // An absent --count means one capture; "--count 0" is present in numbers and so reaches the
    // check below.
    int count = arguments.numbers.contains("--count") ? arguments.number("--count") : 1;
    if (count < 1) {
        return usage("--count takes a number from 1 up");
    }
    std::string error;
    // The pattern is checked before identification, so a bad name is a usage error without talking
    // to the instrument.
    std::optional<CapturePattern> names = CapturePattern::parse(arguments.words[2], count, error);
    if (!names) {
        return usage(error);
    }
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    CaptureSettings settings;
    settings.wordData = arguments.word;
    // Numbered options not given pass 0 into the settings.
    settings.sparsing = arguments.number("--sparsing");
    settings.points = arguments.number("--points");
    settings.firstPoint = arguments.number("--first");
    settings.segment = arguments.number("--segment");
    for (int number = 1; number <= count; ++number) {
        // A fresh TraceFetch reads each capture; the file names are numbered from 1 up to count.
        TraceFetch fetch(*devices, arguments.words[1]);
        const std::string path = names->name(number);
        bool saved =
            fetch.read(settings) &&
            (arguments.ascii ? fetch.saveText(path, arguments.format) : fetch.saveTraceFile(path));
        if (!saved) {
            // The first failed capture ends the series with kFailed; files already written stay.
            return CliCommands::kFailed;
        }
    }
    return CliCommands::kOk;
}

int CliTraceCommands::props(const std::string& name) {
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    TraceFetch fetch(*devices, name);
    std::optional<std::string> descriptor;
    // Reads the descriptor alone; descriptor stays empty when that read fails.
    if (fetch.read({}, TraceFetch::kDescriptorOnly)) {
        descriptor = fetch.descriptor();
    }
    if (!descriptor) {
        return CliCommands::kFailed;
    }
    m_out << *descriptor;
    return CliCommands::kOk;
}

int CliTraceCommands::send(const std::string& file, const std::string& memory) {
    // The memory name is checked before identification, so a wrong target is a usage error without
    // contacting the instrument.
    if (!isMemoryTraceName(memory)) {
        return usage(text(StringId::OnlySendToMemories));
    }
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    return sendTraceFileToMemory(devices->GetActiveDevice(), file, memory) ? CliCommands::kOk
                                                                           : CliCommands::kFailed;
}

int CliTraceCommands::convert(const std::vector<std::string>& items) {
    Arguments arguments = Arguments::parse(items);
    if (!arguments.problem.empty()) {
        return usage(arguments.problem);
    }
    // convert takes a source and a destination only; --word, --ascii and the numbered options
    // belong to trace get and are refused, while --time, --raw, --delimiter and --batch are
    // accepted.
    if (arguments.words.size() != 2 || arguments.word || arguments.ascii ||
        !arguments.numbers.empty()) {
        return usage(std::string("usage: corvix-cli ") + kConvertUsage);
    }
    const std::string& source = arguments.words[0];
    const std::string& destination = arguments.words[1];
    if (arguments.batch) {
        // Prints each path the folder conversion reports as written; the status is kOk even when
        // none are listed.
        for (const std::string& written :
             convertWaveformFolder(source, destination, arguments.format, {}, {})) {
            m_out << written << "\n";
        }
        return CliCommands::kOk;
    }
    // A single file either converts or gets a failure message naming the source.
    return convertWaveformFile(source, destination, arguments.format, {})
               ? CliCommands::kOk
               : failed(source + " was not converted: it is no readable waveform file");
}

}  // namespace corvix
