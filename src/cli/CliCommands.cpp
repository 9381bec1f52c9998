// SPDX-License-Identifier: MIT
#include "cli/CliCommands.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "cli/CapturePattern.h"
#include "cli/CliFilesCommands.h"
#include "cli/CliPanelCommands.h"
#include "cli/CliSnapshotCommands.h"
#include "cli/CliTraceCommands.h"
#include "comm/AddDevice.h"
#include "comm/DeviceLink.h"
#include "comm/FindDevices.h"
#include "comm/IdentifyDevice.h"
#include "comm/InstrumentQuery.h"
#include "comm/TestConnection.h"
#include "display/ScreenCapture.h"
#include "display/ScreenImages.h"
#include "display/ScreenPictureFile.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "terminal/MacroTable.h"
#include "terminal/TerminalScript.h"

namespace corvix {

namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

const char* familyName(int family) {
    switch (family) {
        case kFamilyClassic:
            return "classic";
        case kFamilyNewer:
            return "newer generation";
        case kFamilyPc:
            return "the PC";
        default:
            return "unknown";
    }
}

}  // namespace

// The profile's device list is read once here; only the devices command writes it back.
CliCommands::CliCommands(const CliOptions& options, Profile& profile, std::ostream& out)
    : m_options(options), m_profile(profile), m_out(out) {
    m_devices.load(profile);
}

CliCommands::~CliCommands() = default;

const std::vector<CliCommands::Command>& CliCommands::commands() {
    // run() takes the first entry whose name matches. minArguments and maxArguments bound the
    // words that follow the command name.
    static const std::vector<Command> table = {
        {"write", 1, 1, "write TEXT", &CliCommands::write},
        {"query", 1, 1, "query TEXT", &CliCommands::query},
        {"read", 0, 0, "read", &CliCommands::read},
        {"poll", 0, 0, "poll", &CliCommands::poll},
        {"clear", 0, 0, "clear", &CliCommands::clear},
        {"remote", 0, 0, "remote", &CliCommands::remote},
        {"local", 0, 0, "local", &CliCommands::local},
        {"identify", 0, 0, "identify", &CliCommands::identify},
        {"devices", 1, 2, "devices list|find|add RESOURCE|remove N|use N|test N",
         &CliCommands::devicesCommand},
        {"terminal", 0, 1, "terminal [--hex]", &CliCommands::terminal},
        {"macro", 1, 1, "macro N", &CliCommands::macro},
        {"trace", 1, 16, CliTraceCommands::kTraceUsage, &CliCommands::trace},
        {"convert", 2, 8, CliTraceCommands::kConvertUsage, &CliCommands::convert},
        {"panel", 1, 2, CliPanelCommands::kPanelUsage, &CliCommands::panel},
        {"files", 1, 64, CliFilesCommands::kUsage, &CliCommands::files},
        {"screenshot", 0, 9,
         "screenshot [FILE|-] [--white] [--bw] [--count N] [--interval SECONDS] "
         "[--output PATTERN]",
         &CliCommands::screenshot},
        {"snapshot", 1, 4, CliSnapshotCommands::kUsage, &CliCommands::snapshot},
    };
    return table;
}

DeviceRegistry* CliCommands::identified(DeviceRegistry* devices, float identifyTimeout) {
    if (devices) {
        DeviceLink& link = devices->GetActiveDevice();
        float timeout = link.GetTimeout();
        // Identification runs with its own timeout; the link's earlier timeout is put back
        // afterwards, so the operation that follows uses the person's --timeout.
        link.Identify(true, identifyTimeout);
        link.SetTimeout(timeout);
    }
    return devices;
}

std::string CliCommands::summary() {
    std::string text = "Commands:\n";
    for (const Command& command : commands()) {
        text += std::string("  ") + command.usage + "\n";
    }
    return text;
}

int CliCommands::run() {
    // at(0) throws when no command word was given.
    const std::string& name = m_options.command.at(0);
    std::vector<std::string> arguments(m_options.command.begin() + 1, m_options.command.end());
    for (const Command& command : commands()) {
        if (name != command.name) {
            continue;
        }
        // "--help" anywhere among the arguments prints the usage and wins over the count check, so
        // "devices --help x y z" still succeeds.
        if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
            m_out << "usage: corvix-cli [OPTIONS] " << command.usage << "\n";
            return kOk;
        }
        int count = static_cast<int>(arguments.size());
        if (count < command.minArguments || count > command.maxArguments) {
            return usage(std::string("usage: corvix-cli ") + command.usage);
        }
        // Calls the member function named in the table on this object.
        return (this->*command.handler)(arguments);
    }
    return usage("unknown command '" + name + "'");
}

int CliCommands::usage(const std::string& problem) {
    ui().showMessage(problem, MessageIcon::Error);
    return kUsage;
}

int CliCommands::failed(const std::string& what) {
    ui().showMessage(what, MessageIcon::Error);
    return kFailed;
}

int CliCommands::linkFailed(DeviceLink& link, const char* operation) {
    return failed(link.failureText(operation));
}

DeviceRegistry& CliCommands::workingList() {
    // Without --device, or with a --device marked active, the commands work on the profile's list.
    if (!m_options.device || m_options.device->active) {
        return m_devices;
    }
    // One link for the whole run: a reply read on a second link would never come, and a
    // network instrument numbers its replies per connection.
    if (m_ownDevices.size() == 0) {
        const DeviceResource& resource = *m_options.device;
        // The link is created on the first call only and made active. Later calls return the same
        // list.
        m_ownDevices.setActiveIndex(m_ownDevices.add(
            DeviceRegistry::createLink(resource.busKind, resource.address, resource.auxSettings)));
    }
    return m_ownDevices;
}

DeviceLink* CliCommands::device() {
    DeviceRegistry& devices = workingList();
    if (devices.size() == 0) {
        failed("no device: give --device RESOURCE, or add one with 'corvix-cli devices add'");
        return nullptr;
    }
    DeviceLink& link = devices.GetActiveDevice();
    // The person's --timeout is set again on every call, which replaces any timeout that
    // identification left on the link.
    link.SetTimeout(static_cast<float>(m_options.timeout));
    return &link;
}

int CliCommands::write(const std::vector<std::string>& arguments) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    return InstrumentQuery(*link).write(arguments[0]) ? kOk : kFailed;
}

int CliCommands::read(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    std::string reply;
    bool whole = InstrumentQuery(*link).read(reply);
    return printReply(reply, whole);
}

int CliCommands::query(const std::vector<std::string>& arguments) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    std::string reply;
    bool whole = InstrumentQuery(*link).query(arguments[0], reply);
    return printReply(reply, whole);
}

int CliCommands::printReply(const std::string& reply, bool whole) {
    // A reply that is not whole text is printed too, as it came: the message says what it is.
    if (!reply.empty()) {
        // A newline is added only when the reply lacks one. An empty reply prints nothing but
        // still reports whole or not.
        m_out << reply << (reply.back() != '\n' ? "\n" : "");
    }
    return whole ? kOk : kFailed;
}

int CliCommands::poll(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    uint16_t statusByte = 0;
    if (!link->serialPoll(statusByte)) {
        return linkFailed(*link, "serial poll");
    }
    char text[16];
    // Only the low byte is shown: a status of 0x1234 prints "0x34".
    std::snprintf(text, sizeof text, "0x%02X", statusByte & 0xFF);
    m_out << text << "\n";
    return kOk;
}

int CliCommands::clear(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    link->DeviceClear();
    // Success is judged by the operation-complete wait after the clear, not by DeviceClear's own
    // result.
    return link->WaitForOPC() ? kOk : linkFailed(*link, "device clear");
}

int CliCommands::remote(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    return link->Remote() ? kOk : linkFailed(*link, "remote");
}

int CliCommands::local(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    return link->GoToLocal() ? kOk : linkFailed(*link, "local");
}

int CliCommands::identify(const std::vector<std::string>&) {
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    if (!identifyDevice(*link, IfSilent::Tell, identifyTimeout())) {
        return kFailed;
    }
    const IdentificationRecord& id = link->ident;
    m_out << "Model: " << id.model << "\n"
          << "Serial number: " << id.serialNumber << "\n"
          << "Version: " << id.version << " (number " << id.versionNumber << ")\n"
          << "Model family: " << id.modelFamily << " (" << familyName(id.modelFamily) << ")\n"
          << "Build number: " << id.buildNumber << "\n"
          << "Options: " << id.options << "\n"
          << "Channels: " << id.channelCount << "\n"
          << "Functions: " << id.functionCount << "\n"
          << "Parameters: " << id.parameterCount << "\n"
          << "Memories: " << id.memoryCount << "\n"
          << "Tests: " << id.testCount << "\n"
          << "Colour: " << yesNo(id.isColor) << "\n"
          << "Newer generation: " << yesNo(id.isNova) << "\n"
          << "Mass-storage capable: " << yesNo(id.massStorageCapable) << "\n"
          << "Alive: " << yesNo(id.alive) << "\n";
    return kOk;
}

int CliCommands::terminal(const std::vector<std::string>& arguments) {
    // "--hex" is the only word accepted. The hex flag is simply whether that word was given.
    if (!arguments.empty() && arguments[0] != "--hex") {
        return usage("usage: corvix-cli terminal [--hex]");
    }
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    // m_in is std::cin unless setInput gave another stream.
    bool sent = runTerminalScript(*link, *m_in, m_out, !arguments.empty());
    return sent ? kOk : linkFailed(*link, "write");
}

int CliCommands::macro(const std::vector<std::string>& arguments) {
    char* end = nullptr;
    long n = std::strtol(arguments[0].c_str(), &end, 10);
    // The number must be all digits within 1..kCount, so "3x", "" and "0" are refused before any
    // link is opened.
    if (arguments[0].empty() || *end != '\0' || n < 1 || n > MacroTable::kCount) {
        return usage("no macro number " + arguments[0] + " (1 to " +
                     std::to_string(MacroTable::kCount) + ")");
    }
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    runTerminalMacro(*link, static_cast<int>(n), m_out, false);
    return kOk;
}

float CliCommands::identifyTimeout() const {
    // Uses --timeout only when the person gave it explicitly; otherwise kIdentifyTimeout applies.
    return m_options.timeoutGiven ? static_cast<float>(m_options.timeout) : kIdentifyTimeout;
}

CliTraceCommands CliCommands::traceCommands() {
    // The lambda finds the device only when the subcommand asks for it. It yields null, after
    // device() has shown the reason, when there is no instrument.
    return CliTraceCommands(m_out, identifyTimeout(),
                            [this] { return device() ? &workingList() : nullptr; });
}

int CliCommands::trace(const std::vector<std::string>& arguments) {
    return traceCommands().trace(arguments);
}

int CliCommands::files(const std::vector<std::string>& arguments) {
    // files gets the link itself rather than the list.
    CliFilesCommands commands(m_out, identifyTimeout(), [this] { return device(); });
    return commands.files(arguments);
}

int CliCommands::convert(const std::vector<std::string>& arguments) {
    return traceCommands().convert(arguments);
}

int CliCommands::snapshot(const std::vector<std::string>& arguments) {
    return CliSnapshotCommands(m_out, [this] { return device() ? &workingList() : nullptr; })
        .snapshot(arguments);
}

int CliCommands::panel(const std::vector<std::string>& arguments) {
    return CliPanelCommands(m_out, identifyTimeout(),
                            [this] { return device() ? &workingList() : nullptr; })
        .panel(arguments);
}

int CliCommands::listDevices() {
    int active = m_devices.activeIndex();
    for (int i = 0; i < m_devices.size(); ++i) {
        const DeviceLink& link = *m_devices.at(i);
        char line[512];
        // '*' marks the active entry. snprintf cuts a line that would overflow the 512-byte
        // buffer.
        std::snprintf(
            line, sizeof line, "%c%-3d %-12s %-6s %-8s %-22s %-10s %s", i == active ? '*' : ' ', i,
            link.ident.model.c_str(), DeviceRegistry::statusName(link),
            DeviceRegistry::busName(link.busKind).c_str(), link.GetAddressString().c_str(),
            link.ident.version.c_str(), link.ident.serialNumber.c_str());
        m_out << line << "\n";
    }
    return kOk;
}

int CliCommands::deviceIndex(const std::string& text, int& index) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Device numbers are zero-based and must be below size(), unlike macro numbers, which start at
    // 1.
    if (text.empty() || *end != '\0' || value < 0 || value >= m_devices.size()) {
        return usage("no device number " + text + " (see 'corvix-cli devices list')");
    }
    index = static_cast<int>(value);
    return kOk;
}

int CliCommands::devicesCommand(const std::vector<std::string>& arguments) {
    const std::string& action = arguments[0];
    bool takesArgument =
        action == "add" || action == "remove" || action == "use" || action == "test";
    // "list" and "find" take no further word, and the four takesArgument actions take exactly one.
    // "devices list 3" and "devices use" are usage errors. An unknown action with one word passes
    // here but is refused after its number is checked.
    if ((action == "list" || action == "find") != (arguments.size() == 1) ||
        (takesArgument && arguments.size() != 2)) {
        return usage("usage: corvix-cli devices list|find|add RESOURCE|remove N|use N|test N");
    }
    if (action == "list") {
        return listDevices();
    }
    if (action == "find") {
        bool found = findDevices(m_devices, m_profile);
        listDevices();
        return found ? kOk : kFailed;
    }
    if (action == "add") {
        std::string error;
        std::optional<DeviceResource> resource = DeviceResource::parse(arguments[1], error);
        // A resource marked active names no address, so it cannot be added as a device.
        if (!resource || resource->active) {
            return usage(resource ? "'active' is not a device to add" : error);
        }
        addDevice(m_devices, m_profile, *resource);
        return listDevices();
    }
    int index = 0;
    if (int status = deviceIndex(arguments[1], index); status != kOk) {
        return status;
    }
    if (action == "remove") {
        m_devices.remove(index);
        // After a removal the first entry becomes the active one.
        m_devices.setActiveIndex(0);
    } else if (action == "use") {
        m_devices.setActiveIndex(index);
    } else if (action == "test") {
        bool alive = testConnection(m_devices, m_profile, index);
        listDevices();
        return alive ? kOk : kFailed;
    } else {
        return usage("unknown devices action '" + action + "'");
    }
    // Only remove and use save the list here; find, add and test are handed the profile and return
    // earlier.
    m_devices.save(m_profile);
    return listDevices();
}

int CliCommands::screenshot(const std::vector<std::string>& arguments) {
    ScreenshotOptions options;
    ScreenImages images;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // value is the word after argument, or null at the end of the list.
        const std::string* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
        if (argument == "--white") {
            images.setInvertImage(true);
        } else if (argument == "--bw") {
            images.setInvertImage(true);
            images.setBlackAndWhite(true);
        } else if (argument == "--count" || argument == "--interval" || argument == "--output") {
            if (!value || !options.take(argument, *value)) {
                return usage("screenshot: " + argument + " takes " +
                             (argument == "--output" ? "a file name" : "a number"));
            }
            // Skips the value word just consumed by take().
            ++i;
        } else if (options.path.empty() && (argument == "-" || argument.rfind("--", 0) != 0)) {
            options.path = argument;
        } else {
            return usage("screenshot: unexpected '" + argument + "'");
        }
    }
    if (!ScreenPictureFile::writesFormatOf(options.path)) {
        return usage("screenshot: '" + options.path + "': " + text(StringId::ScreenPictureFormats));
    }
    // Several PNG pictures written one after another to standard output could not be told apart,
    // so a series needs a file name.
    if (options.path == "-" && options.count > 1) {
        return usage("screenshot: a series of pictures cannot go to standard output");
    }
    // device() comes first so that missing devices are reported and the timeout is set before the
    // list is used.
    DeviceLink* link = device();
    if (!link) {
        return kFailed;
    }
    DeviceRegistry& devices = workingList();
    if (options.path.empty()) {
        // Without a path, the name is built from the instrument's address and the current time.
        options.path = ScreenPictureFile::defaultName(devices.GetActiveDevice().GetAddressString(),
                                                      std::time(nullptr));
    }
    std::string error;
    // With --count above 1 and no %d in the name, the pattern adds "-0001", "-0002", and so on.
    std::optional<CapturePattern> names = CapturePattern::parse(options.path, options.count, error);
    if (!names) {
        return usage("screenshot: " + error);
    }
    ScreenCaptureHost host;
    ScreenCapture capture(devices, images, host);
    // The pause comes only between captures, so N captures take (N-1) times the interval plus
    // capture time. The first failing capture ends the series with its status.
    for (int number = 1; number <= options.count; ++number) {
        if (number > 1) {
            std::this_thread::sleep_for(std::chrono::duration<double>(options.interval));
        }
        if (int status = saveScreen(capture, images, names->name(number)); status != kOk) {
            return status;
        }
    }
    return kOk;
}

int CliCommands::saveScreen(ScreenCapture& capture, ScreenImages& images, const std::string& path) {
    DeviceRegistry& devices = workingList();
    // A failed read is detected afterwards, by an empty displayed picture.
    capture.ReadNewImage(false);
    if (images.displayed().empty()) {
        return failed("no screen picture received from " +
                      devices.GetActiveDevice().GetAddressString());
    }
    std::string error;
    if (path == "-") {
        // "-" sends the raw PNG bytes to m_out. Success is read from the stream state after the
        // flush.
        const std::vector<uint8_t> png = ScreenPictureFile::png(images.displayed(), error);
        if (png.empty()) {
            return failed(error);
        }
        m_out.write(reinterpret_cast<const char*>(png.data()),
                    static_cast<std::streamsize>(png.size()));
        m_out.flush();
        return m_out ? kOk : failed("cannot write the picture to standard output");
    }
    if (!ScreenPictureFile::save(images.displayed(), path, error)) {
        return failed(error);
    }
    // endl flushes, so each file name appears as soon as its picture is saved.
    m_out << path << std::endl;
    return kOk;
}

bool CliCommands::ScreenshotOptions::take(const std::string& option, const std::string& value) {
    if (option == "--output") {
        // --output refuses an empty name and refuses a path already given as a bare word.
        if (!path.empty() || value.empty()) {
            return false;
        }
        path = value;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    double number = std::strtod(value.c_str(), &end);
    // strtod must use every character and must not overflow; infinity, NaN and negative values are
    // refused.
    if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(number) || number < 0) {
        return false;
    }
    if (option == "--interval") {
        interval = number;
        // The interval is stored even when too long, but false makes screenshot stop with a usage
        // error.
        return number <= kLongestInterval;
    }
    count = static_cast<int>(number);
    // The count must be a whole number: "2.5" truncates to 2, and 2 != 2.5 returns false. "0" is
    // refused as well.
    return number >= 1 && number <= kMostCaptures && count == number;
}

}  // namespace corvix
