// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "comm/ConnectionState.h"
#include "comm/DeviceLink.h"

namespace corvix {

class Profile;

// The instruments the program knows, one of them active. The list owns its links; windows
// ask for the active device for each piece of work and never keep it.
class DeviceRegistry {
public:
    DeviceRegistry();
    ~DeviceRegistry();

    // The link for a bus kind: 5 serial, 6 network, anything else GPIB with that bus kind.
    static std::unique_ptr<DeviceLink> createLink(int busKind, const std::string& address,
                                                  const std::string& auxSettings);

    // The bus as the device list shows it: "GPIB0".."GPIB3", "RS232", "Net", "Invalid" for 0,
    // "Invalid!" for anything else.
    static std::string busName(int busKind);
    // "Alive" or "Dead"; the PC's own entry always counts as alive.
    static const char* statusName(const DeviceLink& link);

    void load(const Profile& profile);
    void save(Profile& profile) const;
    // Writes one entry's "DeviceBus", as choosing an entry does.
    void saveBus(Profile& profile, int index) const;

    int size() const { return static_cast<int>(m_devices.size()); }
    DeviceLink* at(int index) const;
    // The stored index kept within the list: min(index, size), 0 for a negative one.
    int activeIndex() const;
    void setActiveIndex(int index) { m_active = index; }
    // Brings an out-of-range active index back to 0.
    void clampActiveIndex();

    // Never null: with no entry at the active index, a link with an empty host that fails
    // every operation.
    DeviceLink& GetActiveDevice();
    // Does the active device answer? Shows the "not responding" message when it does not.
    bool CheckActiveDevice();
    std::string DeviceDescription();
    // What the operations on the active device have shown so far; it starts afresh when
    // another device becomes active.
    ConnectionState& connection();

    int add(std::unique_ptr<DeviceLink> link);
    void remove(int index);
    // Index of the entry with that bus kind and address text (compared without regard to
    // case), or -1.
    int find(int busKind, const std::string& address) const;

    // Searches the GPIB boards and the RS232 ports, identifies what answered and saves the
    // list. Network entries are kept: they cannot be found by probing.
    void FindDevices(Profile& profile);
    void IdentifyAllDevices();

private:
    // Returns false when the person cancelled.
    bool searchGpib();
    bool searchSerial();

    std::vector<std::unique_ptr<DeviceLink>> m_devices;
    int m_active = 0;
    std::unique_ptr<DeviceLink> m_fallback;
    ConnectionState m_connection;
    const DeviceLink* m_connectionLink = nullptr;
};

}  // namespace corvix
