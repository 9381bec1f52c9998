// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliTraceCommands.h"
#include "comm/DeviceRegistry.h"

namespace corvix {

class DeviceLink;
class Profile;
class ScreenCapture;
class ScreenImages;

// corvix-cli's commands. Each returns the exit status: 0 done, 1 the operation failed, 2 a
// usage error. The reason for a failure goes to the person through ui(), as the operations'
// own messages do.
class CliCommands {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    // err: where the trace and convert commands write their failures.
    CliCommands(const CliOptions& options, Profile& profile, std::ostream& out);
    ~CliCommands();

    int run();
    // Where "terminal" reads its lines; standard input unless a test gives its own.
    void setInput(std::istream& in) { m_in = &in; }
    // "  name ARGS  what it does" lines for the usage text.
    static std::string summary();
    // devices with its active instrument identified, so that its kind is known; null stays
    // null. Identification leaves its own timeout on the link; the person's --timeout is the
    // one the operation runs with.
    static DeviceRegistry* identified(DeviceRegistry* devices, float identifyTimeout);

private:
    struct Command {
        const char* name;
        int minArguments;
        int maxArguments;
        const char* usage;
        int (CliCommands::*handler)(const std::vector<std::string>& arguments);
    };
    static const std::vector<Command>& commands();

    // The list whose active entry the commands work on: one of its own holding --device, else
    // the profile's device list.
    DeviceRegistry& workingList();
    // The instrument to work with: the working list's active entry. Null, with the reason
    // shown, when there is none.
    DeviceLink* device();
    int failed(const std::string& what);
    int linkFailed(DeviceLink& link, const char* operation);
    int usage(const std::string& problem);

    int write(const std::vector<std::string>& arguments);
    int query(const std::vector<std::string>& arguments);
    int read(const std::vector<std::string>& arguments);
    // Prints what came of a query or read; the exit status for a reply that was or was not
    // whole text.
    int printReply(const std::string& reply, bool whole);
    int poll(const std::vector<std::string>& arguments);
    int clear(const std::vector<std::string>& arguments);
    int remote(const std::vector<std::string>& arguments);
    int local(const std::vector<std::string>& arguments);
    int identify(const std::vector<std::string>& arguments);
    int devicesCommand(const std::vector<std::string>& arguments);
    int terminal(const std::vector<std::string>& arguments);
    int macro(const std::vector<std::string>& arguments);
    // How long identification waits for each answer.
    float identifyTimeout() const;
    CliTraceCommands traceCommands();
    int trace(const std::vector<std::string>& arguments);
    int convert(const std::vector<std::string>& arguments);
    int files(const std::vector<std::string>& arguments);
    int panel(const std::vector<std::string>& arguments);
    int screenshot(const std::vector<std::string>& arguments);
    int snapshot(const std::vector<std::string>& arguments);
    // What "screenshot" was asked for besides the picture's colours.
    struct ScreenshotOptions {
        static constexpr int kMostCaptures = 1000000;
        static constexpr double kLongestInterval = 86400;
        std::string path;
        int count = 1;
        double interval = 0;
        // One of --count, --interval or --output; false when the value does not fit.
        bool take(const std::string& option, const std::string& value);
    };
    int saveScreen(ScreenCapture& capture, ScreenImages& images, const std::string& path);
    int listDevices();
    int deviceIndex(const std::string& text, int& index);

    const CliOptions& m_options;
    Profile& m_profile;
    std::ostream& m_out;
    std::istream* m_in = &std::cin;
    DeviceRegistry m_devices;
    DeviceRegistry m_ownDevices;
};

}  // namespace corvix
