// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvix {

class DeviceRegistry;

// The trace list's document: the traces the active instrument offers, what is known of those
// read so far, and the folder trace files go to.
class CTraceListDoc {
public:
    // A read trace's descriptor counts (none where the descriptor lacks the field) and the
    // file it was last saved to.
    struct ReadTrace {
        std::optional<int64_t> samples;
        std::optional<int64_t> segments;
        std::optional<int64_t> sweeps;
        std::string file;
    };

    explicit CTraceListDoc(DeviceRegistry& devices) : m_devices(devices) {}

    // The trace names of the device that is active now.
    std::vector<std::string> traceNames() const;

    // Sets the Traces folder to its default, records it in the profile and creates it when
    // missing; false, after a message, when it cannot be made.
    bool prepareTracesFolder();
    const std::string& tracesFolder() const { return m_tracesFolder; }
    // The folder the person last saved a trace file in becomes the Traces folder.
    void setTracesFolder(const std::string& folder);

    // Notes a trace read as bytes (an image as read, with or without its "#9" header), saved to
    // file unless that is empty; the file of an earlier read stays then.
    void noteRead(const std::string& name, const std::vector<uint8_t>& bytes,
                  const std::string& file);
    // What is known of a trace; null before it is read.
    const ReadTrace* readTrace(const std::string& name) const;

    DeviceRegistry& devices() { return m_devices; }

private:
    DeviceRegistry& m_devices;
    std::string m_tracesFolder;
    std::map<std::string, ReadTrace> m_read;
};

}  // namespace corvix
