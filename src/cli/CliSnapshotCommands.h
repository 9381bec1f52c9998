// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "comm/DeviceRegistry.h"

namespace corvix {

class CSnapshotDoc;

// corvix-cli's "snapshot" commands on the parameter snapshot database in the user data
// folder. Exit statuses as CliCommands'.
class CliSnapshotCommands {
public:
    // devices gives the list whose active instrument evaluates the parameters, or null after
    // reporting why there is none.
    CliSnapshotCommands(std::ostream& out, std::function<DeviceRegistry*()> devices)
        : m_out(out), m_devices(std::move(devices)) {}

    // snapshot list | eval | add NAME [SOURCE [SOURCE]] | remove ID
    int snapshot(const std::vector<std::string>& arguments);

    static constexpr const char* kUsage =
        "snapshot list | eval | add NAME [SOURCE [SOURCE]] | remove ID";

private:
    // The database in the user data folder, its evaluations on devices' active instrument
    // (none: no instrument); null after a message.
    std::unique_ptr<CSnapshotDoc> openDoc(DeviceRegistry* devices);
    int list(bool evaluate);
    int add(const std::vector<std::string>& arguments);
    int remove(const std::string& id);
    // Prints the rows as a table under the list window's column titles.
    void print(CSnapshotDoc& doc, bool evaluate);
    int failed(const std::string& what);
    int usage();

    std::ostream& m_out;
    std::function<DeviceRegistry*()> m_devices;
    DeviceRegistry m_noDevices;
};

}  // namespace corvix
