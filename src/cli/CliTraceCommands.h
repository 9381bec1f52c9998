// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvix {

class DeviceRegistry;
struct AsciiFormat;

// corvix-cli's "trace" and "convert" commands. Exit statuses as CliCommands'.
class CliTraceCommands {
public:
    // devices gives the list whose active instrument to work with, or null after reporting
    // why there is none.
    CliTraceCommands(std::ostream& out, float identifyTimeout,
                     std::function<DeviceRegistry*()> devices)
        : m_out(out), m_identifyTimeout(identifyTimeout), m_devices(std::move(devices)) {}

    // trace list | get NAME FILE [...] | props NAME | send FILE MEMORY
    int trace(const std::vector<std::string>& arguments);
    // convert SRC DST [...] | convert --batch SRCDIR DSTDIR [...]
    int convert(const std::vector<std::string>& arguments);

    static constexpr const char* kTraceUsage =
        "trace list | get NAME FILE [--word] [--sparsing N] [--points N] [--first N] "
        "[--segment N] [--count N] [--ascii [--time] [--delimiter space|comma|tab] [--raw]] "
        "| props NAME | send FILE MEMORY";
    static constexpr const char* kConvertUsage =
        "convert [--batch] SRC DST [--time] [--delimiter space|comma|tab] [--raw]";

private:
    struct Arguments;

    int list();
    int get(const Arguments& arguments);
    int props(const std::string& name);
    int send(const std::string& file, const std::string& memory);

    // The list whose active instrument is identified, so that its trace names are known.
    DeviceRegistry* identifiedDevices();
    int failed(const std::string& what);
    int usage(const std::string& problem);

    std::ostream& m_out;
    float m_identifyTimeout;
    std::function<DeviceRegistry*()> m_devices;
};

}  // namespace corvix
