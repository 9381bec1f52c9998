// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvix {

class DeviceRegistry;

// corvix-cli's "panel" commands: the panel folder's files for the instrument, its current
// set-up into a file, a file sent back, and the set-up as text. Exit statuses as CliCommands'.
class CliPanelCommands {
public:
    // devices gives the list whose active instrument to work with, or null after reporting
    // why there is none.
    CliPanelCommands(std::ostream& out, float identifyTimeout,
                     std::function<DeviceRegistry*()> devices)
        : m_out(out), m_identifyTimeout(identifyTimeout), m_devices(std::move(devices)) {}

    // panel list | get [FILE] | send FILE | ascii
    int panel(const std::vector<std::string>& arguments);

    static constexpr const char* kPanelUsage = "panel list | get [FILE] | send FILE | ascii";

private:
    int list();
    int get(const std::string& file);
    int send(const std::string& file);
    int ascii();

    // The list whose active instrument is identified, so that its kind of panel is known.
    DeviceRegistry* identifiedDevices();

    std::ostream& m_out;
    float m_identifyTimeout;
    std::function<DeviceRegistry*()> m_devices;
};

}  // namespace corvix
