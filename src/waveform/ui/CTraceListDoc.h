// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace corvix {

class DeviceRegistry;

// The trace list's document: the traces the active instrument offers and the folder trace
// files go to.
class CTraceListDoc {
public:
    explicit CTraceListDoc(DeviceRegistry& devices) : m_devices(devices) {}

    // The trace names of the device that is active now.
    std::vector<std::string> traceNames() const;

    // Sets the Traces folder to its default, records it in the profile and creates it when
    // missing; false, after a message, when it cannot be made.
    bool prepareTracesFolder();
    const std::string& tracesFolder() const { return m_tracesFolder; }
    // The folder the person last saved a trace file in becomes the Traces folder.
    void setTracesFolder(const std::string& folder);

    DeviceRegistry& devices() { return m_devices; }

private:
    DeviceRegistry& m_devices;
    std::string m_tracesFolder;
};

}  // namespace corvix
