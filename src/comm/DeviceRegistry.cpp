// SPDX-License-Identifier: MIT
#include "comm/DeviceRegistry.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "comm/GpibLink.h"
#include "comm/IdentifyDevice.h"
#include "comm/LinkSettingsGuard.h"
#include "comm/NetworkLink.h"
#include "comm/SerialLink.h"
#include "shell/AppContext.h"
#include "shell/BusyOperation.h"
#include "shell/Profile.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// Profile section that holds the list's count and active index; each entry lives in its own
// subsection under it, built by entrySection.
constexpr const char* kDevices = "Devices";
// searchGpib probes boards 0 to 3 at addresses 1 to kGpibHighestAddress, so a full search makes up
// to 4 × 30 = 120 probes; searchSerial probes ports 1 to kSerialPorts.
constexpr int kGpibBoards = 4;
constexpr int kGpibHighestAddress = 30;
constexpr int kSerialPorts = 4;
// Settings given to every probed and every added serial link.
constexpr const char* kDefaultSerialSettings = "19200,8,N,1";
constexpr float kCheckTimeout = 4.0f;

// Index 3 gives "Devices/Device3". save() depends on this "Device" prefix and number to find
// leftover sections from a longer list.
std::string entrySection(int index) {
    return "Devices/Device" + std::to_string(index);
}

// The older "DeviceAddress" held a number: the GPIB address, the port, or for the network
// the IPv4 address as it lies in memory, first byte lowest.
std::string legacyAddressText(const Profile& profile, const std::string& section, int bus) {
    std::string stored = profile.getString(section, "DeviceAddress", "0");
    char* end = nullptr;
    // Base 0 lets strtoll read plain decimal, "0x" hex or leading-zero octal. Text with no digits
    // at all reads as 0.
    long long value = std::strtoll(stored.c_str(), &end, 0);
    if (end == stored.c_str()) {
        value = 0;
    }
    // Only the low 32 bits are kept.
    uint32_t number = static_cast<uint32_t>(value);
    if (bus != kBusNetwork) {
        return std::to_string(number);
    }
    return std::to_string(number & 0xFF) + "." + std::to_string((number >> 8) & 0xFF) + "." +
           std::to_string((number >> 16) & 0xFF) + "." + std::to_string(number >> 24);
}

// Values kept for every entry, with the default used when one is missing.
struct IntField {
    const char* name;
    int IdentificationRecord::*field;
    int fallback;
};

struct BoolField {
    const char* name;
    bool IdentificationRecord::*field;
    bool fallback;
};

struct TextField {
    const char* name;
    std::string IdentificationRecord::*field;
};

// Each row ties a profile key to a member of IdentificationRecord through a member pointer.
// loadEntry and saveEntry walk the same tables, so one new row both saves and restores a field
// under one key.
constexpr IntField kIntFields[] = {
    {"ModelFamily", &IdentificationRecord::modelFamily, 0},
    {"NbChannels", &IdentificationRecord::channelCount, 4},
    {"NbFunctions", &IdentificationRecord::functionCount, 4},
    {"NbParameters", &IdentificationRecord::parameterCount, 4},
    {"NbMemories", &IdentificationRecord::memoryCount, 4},
    {"NbTests", &IdentificationRecord::testCount, 4},
    {"BuildNumber", &IdentificationRecord::buildNumber, -1},
    {"ProcessorMemory", &IdentificationRecord::processorMemory, 0},
    {"AcquisitionMemory", &IdentificationRecord::acquisitionMemory, 0},
    {"Channels", &IdentificationRecord::memoryChannels, 0},
};

// An entry lacking "Alive", "CanTest" or "PowerOn" loads with that flag set.
constexpr BoolField kBoolFields[] = {
    {"Alive", &IdentificationRecord::alive, true},
    {"IsColorScope", &IdentificationRecord::isColor, false},
    {"IsNovaScope", &IdentificationRecord::isNova, false},
    {"IsMassStorageCapable", &IdentificationRecord::massStorageCapable, false},
    {"CanTest", &IdentificationRecord::canTest, true},
    {"PowerOn", &IdentificationRecord::powerOn, true},
};

// A missing text field loads as an empty string.
constexpr TextField kTextFields[] = {
    {"Model", &IdentificationRecord::model},
    {"Options", &IdentificationRecord::options},
    {"Version", &IdentificationRecord::version},
};

// Builds one entry from its profile section. Bus kind, address text and aux settings choose the
// link class through createLink, and the field tables then fill that link's identification record.
std::unique_ptr<DeviceLink> loadEntry(const Profile& profile, int index) {
    std::string section = entrySection(index);
    int bus = profile.getInt(section, "DeviceBus", kBusGpib0);
    // A stored bus outside kBusInvalid..kBusNetwork becomes kBusInvalid, which createLink turns
    // into a GpibLink.
    if (bus < kBusInvalid || bus > kBusNetwork) {
        bus = kBusInvalid;
    }
    // The string key wins whenever it exists, even if empty. The legacy number is decoded after
    // the bus check, so a network entry gets dotted text.
    std::string address = profile.contains(section, "DeviceAddressString")
                              ? profile.getString(section, "DeviceAddressString", "")
                              : legacyAddressText(profile, section, bus);
    std::unique_ptr<DeviceLink> link =
        DeviceRegistry::createLink(bus, address, profile.getString(section, "DeviceAux1", ""));
    // The record is filled after the link exists, because createLink takes no identification data.
    IdentificationRecord& ident = link->ident;
    for (const IntField& field : kIntFields) {
        ident.*field.field = profile.getInt(section, field.name, field.fallback);
    }
    for (const BoolField& field : kBoolFields) {
        ident.*field.field = profile.getBool(section, field.name, field.fallback);
    }
    for (const TextField& field : kTextFields) {
        ident.*field.field = profile.getString(section, field.name, "");
    }
    return link;
}

// Writes only the "DeviceAddressString" form and never the legacy "DeviceAddress", so a reloaded
// entry always takes the string path in loadEntry.
void saveEntry(Profile& profile, int index, const DeviceLink& link) {
    std::string section = entrySection(index);
    profile.setInt(section, "DeviceBus", link.busKind);
    profile.setString(section, "DeviceAddressString", link.GetAddressString());
    profile.setString(section, "DeviceAux1", link.auxSettings);
    for (const IntField& field : kIntFields) {
        profile.setInt(section, field.name, link.ident.*field.field);
    }
    for (const BoolField& field : kBoolFields) {
        profile.setBool(section, field.name, link.ident.*field.field);
    }
    for (const TextField& field : kTextFields) {
        profile.setString(section, field.name, link.ident.*field.field);
    }
}

}  // namespace

DeviceRegistry::DeviceRegistry() = default;
DeviceRegistry::~DeviceRegistry() = default;

std::unique_ptr<DeviceLink> DeviceRegistry::createLink(int busKind, const std::string& address,
                                                       const std::string& auxSettings) {
    // Any kind other than serial or network, kBusInvalid included, falls through to a GpibLink.
    if (busKind == kBusRs232) {
        return std::make_unique<SerialLink>(address, auxSettings);
    }
    if (busKind == kBusNetwork) {
        // This constructor takes only the address, so the aux settings are set afterwards to
        // survive a save and load.
        auto link = std::make_unique<NetworkLink>(address);
        link->auxSettings = auxSettings;
        return link;
    }
    return std::make_unique<GpibLink>(busKind, address, auxSettings);
}

std::string DeviceRegistry::busName(int busKind) {
    // GPIB kinds are tested first, so the switch sees only the other values; the board number
    // comes from gpibBoardOf.
    if (isGpibBus(busKind)) {
        return "GPIB" + std::to_string(gpibBoardOf(busKind));
    }
    switch (busKind) {
        case kBusRs232:
            return "RS232";
        case kBusNetwork:
            return "Net";
        case kBusInvalid:
            return "Invalid";
        default:
            return "Invalid!";
    }
}

const char* DeviceRegistry::statusName(const DeviceLink& link) {
    // Decided from the identification record alone; nothing is sent to the device.
    return link.ident.answered() ? "Alive" : "Dead";
}

// Replaces the whole list. A negative "NumDevices" counts as zero, and an active index outside the
// loaded list becomes 0.
void DeviceRegistry::load(const Profile& profile) {
    m_devices.clear();
    int count = std::max(0, profile.getInt(kDevices, "NumDevices", 0));
    for (int i = 0; i < count; ++i) {
        m_devices.push_back(loadEntry(profile, i));
    }
    m_active = profile.getInt(kDevices, "ActiveDevice", 0);
    clampActiveIndex();
}

void DeviceRegistry::save(Profile& profile) const {
    profile.setInt(kDevices, "ActiveDevice", activeIndex());
    profile.setInt(kDevices, "NumDevices", size());
    for (int i = 0; i < size(); ++i) {
        saveEntry(profile, i, *m_devices[static_cast<size_t>(i)]);
    }
    // Entries of a longer list saved before must not come back at the next start.
    for (const std::string& child : profile.childSections(kDevices)) {
        // With 5 entries saved, child "Device7" gives atoi("7") = 7 >= 5 and is removed, while
        // "Device2" was just rewritten and stays. A suffix with no digits reads as 0, so such a
        // section goes only when the list is empty.
        if (child.rfind("Device", 0) == 0 && std::atoi(child.c_str() + 6) >= size()) {
            profile.removeSection(std::string(kDevices) + "/" + child);
        }
    }
}

void DeviceRegistry::saveBus(Profile& profile, int index) const {
    // An out-of-range index writes nothing.
    if (DeviceLink* link = at(index)) {
        profile.setInt(entrySection(index), "DeviceBus", link->busKind);
    }
}

DeviceLink* DeviceRegistry::at(int index) const {
    if (index < 0 || index >= size()) {
        return nullptr;
    }
    return m_devices[static_cast<size_t>(index)].get();
}

int DeviceRegistry::activeIndex() const {
    // An index at or past the end maps to size(), for which at() returns null, so GetActiveDevice
    // answers with the fallback link. Example: with 3 entries, an m_active of 7 gives 3.
    return std::clamp(m_active, 0, size());
}

void DeviceRegistry::clampActiveIndex() {
    // On an empty list any value becomes 0.
    if (m_active < 0 || m_active >= size()) {
        m_active = 0;
    }
}

DeviceLink& DeviceRegistry::GetActiveDevice() {
    if (DeviceLink* link = at(activeIndex())) {
        return *link;
    }
    // Created on first need and then kept, so every call without a valid entry returns the same
    // object, and connection() sees no change between such calls.
    if (!m_fallback) {
        m_fallback = std::make_unique<NetworkLink>("");
    }
    return *m_fallback;
}

bool DeviceRegistry::CheckActiveDevice() {
    DeviceLink& link = GetActiveDevice();
    // A short wait of its own; the work that follows runs on the person's timeout.
    LinkSettingsGuard settings(link);
    // The guard saves the timeout before SetTimeout overwrites it, so it holds the value set
    // before the check.
    settings.saveTimeout();
    link.SetTimeout(kCheckTimeout);
    bool answered = link.WaitForOPC();
    // The person's own Cancel needs no message that the instrument is not responding.
    if (!answered && BusyOperation::cancelled()) {
        return false;
    }
    // A failed first wait gets one device clear and a second wait, and only the second result
    // counts.
    if (!answered) {
        link.DeviceClear();
        answered = link.WaitForOPC();
    }
    // The outcome is recorded in the connection state whether or not the device answered, before
    // any message is shown.
    connection().observe(link, answered, "*OPC?");
    if (answered) {
        return true;
    }
    ui().showMessage(text(StringId::ScopeNotResponding), MessageIcon::Warning);
    return false;
}

ConnectionState& DeviceRegistry::connection() {
    // Compared by address, so moving to another entry, or from an entry to the fallback link,
    // starts a fresh state.
    DeviceLink* active = &GetActiveDevice();
    if (active != m_connectionLink) {
        m_connection.reset();
        m_connectionLink = active;
        // What its identification found is the newly active device's first known state.
        if (active->ident.answered()) {
            m_connection.record(ConnectionState::Outcome::Succeeded, "");
        } else if (!active->failureReason().empty()) {
            m_connection.observe(*active, false, "*IDN?");
        }
    }
    return m_connection;
}

std::string DeviceRegistry::DeviceDescription() {
    DeviceLink& link = GetActiveDevice();
    if (link.busKind == kBusInvalid) {
        return "Unknown or no Device";
    }
    if (isGpibBus(link.busKind)) {
        return formatText("%s at GPIB%d addr %s", link.ident.model.c_str(), link.busKind,
                          link.GetAddressString().c_str());
    }
    // Serial and network entries show the model followed by their address text.
    return formatText("%s on %s", link.ident.model.c_str(), link.GetAddressString().c_str());
}

int DeviceRegistry::add(std::unique_ptr<DeviceLink> link) {
    // The new entry goes last and its index is returned; the active index is left as it was.
    m_devices.push_back(std::move(link));
    return size() - 1;
}

void DeviceRegistry::remove(int index) {
    // An out-of-range index is ignored. Removing an entry shifts the later entries down by one.
    if (index >= 0 && index < size()) {
        m_devices.erase(m_devices.begin() + index);
    }
}

int DeviceRegistry::find(int busKind, const std::string& address) const {
    // Returns the first match in list order.
    for (int i = 0; i < size(); ++i) {
        const DeviceLink& link = *m_devices[static_cast<size_t>(i)];
        if (link.busKind == busKind &&
            strcasecmp(link.GetAddressString().c_str(), address.c_str()) == 0) {
            return i;
        }
    }
    return -1;
}

bool DeviceRegistry::searchGpib() {
    // The 0..30 range is used once per board, and setPos(0) restarts the bar for each board.
    ProgressWindow progress(ui(), "Scope Wizard", "", 0, kGpibHighestAddress, 1, true);
    for (int board = 0; board < kGpibBoards; ++board) {
        progress.setText(formatText("%s GPIB%d", "Searching for GPIB devices on board", board));
        progress.setPos(0);
        for (int address = 1; address <= kGpibHighestAddress; ++address) {
            // A short-lived probe checks presence, and a separate new link goes into the list.
            GpibLink probe(kBusGpib0 + board, std::to_string(address));
            if (probe.IsPresent()) {
                add(std::make_unique<GpibLink>(kBusGpib0 + board, std::to_string(address)));
            }
            progress.stepIt();
            // Cancel is checked after every address, so entries found before it stay in the list.
            if (progress.isCancelled()) {
                return false;
            }
        }
    }
    return true;
}

bool DeviceRegistry::searchSerial() {
    ProgressWindow progress(ui(), "Scope Wizard", "Searching for RS232 devices", 0, kSerialPorts, 1,
                            true);
    for (int port = 1; port <= kSerialPorts; ++port) {
        bool present;
        {
            // The probe holds the port exclusively: it must let go before the entry opens it.
            SerialLink probe(std::to_string(port), kDefaultSerialSettings);
            present = probe.IsPresent() != 0;
        }
        if (present) {
            add(std::make_unique<SerialLink>(std::to_string(port), kDefaultSerialSettings));
        }
        progress.stepIt();
        if (progress.isCancelled()) {
            return false;
        }
    }
    return true;
}

void DeviceRegistry::FindDevices(Profile& profile) {
    WaitCursor wait(ui());
    // Only network entries survive, in their order; every GPIB and serial entry must be found
    // again by the search.
    m_devices.erase(std::remove_if(m_devices.begin(), m_devices.end(),
                                   [](const std::unique_ptr<DeviceLink>& link) {
                                       return link->busKind != kBusNetwork;
                                   }),
                    m_devices.end());
    // A cancelled GPIB search skips the serial search through the short-circuit. Identification
    // and saving still run on whatever was found.
    if (!searchGpib() || !searchSerial()) {
        ui().showMessage(text(StringId::DeviceSearchAborted), MessageIcon::Information);
    }
    {
        // The window stays up while every entry is identified and closes when the block ends.
        ProgressWindow progress(ui(), "Scope Wizard", "Identifying Devices...", 0, 1, 1, false);
        IdentifyAllDevices();
    }
    // Besides writing the new list, save removes profile sections beyond its new length.
    save(profile);
}

void DeviceRegistry::IdentifyAllDevices() {
    WaitCursor wait(ui());
    for (const std::unique_ptr<DeviceLink>& link : m_devices) {
        // A device that stays silent produces no message; each result lands in that link's own
        // record.
        identifyDevice(*link, IfSilent::SayNothing);
    }
    // The search may have shortened the list, so an active index past its end goes back to 0.
    clampActiveIndex();
}

}  // namespace corvix
