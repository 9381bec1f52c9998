// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;
struct AsciiFormat;

// corvix-cli's "trace" and "convert" commands. Exit statuses as CliCommands'.
class CliTraceCommands {
public:
    // device gives the instrument to work with, or null after reporting why there is none.
    CliTraceCommands(std::ostream& out, std::ostream& err, std::function<DeviceLink*()> device)
        : m_out(out), m_err(err), m_device(std::move(device)) {}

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
    // One capture of "trace get" saved under path.
    int getOne(DeviceLink& link, const Arguments& arguments, const std::string& path);
    int props(const std::string& name);
    int send(const std::string& file, const std::string& memory);

    // The instrument, identified so that its trace names are known.
    DeviceLink* identifiedDevice();
    bool readTrace(DeviceLink& link, const std::string& name, const std::string& block,
                   const Arguments& arguments, std::vector<uint8_t>& bytes);
    bool saveTraceFile(const std::string& path, const std::vector<uint8_t>& bytes);
    int failed(const std::string& what);
    int usage(const std::string& problem);

    std::ostream& m_out;
    std::ostream& m_err;
    std::function<DeviceLink*()> m_device;
};

}  // namespace corvix
