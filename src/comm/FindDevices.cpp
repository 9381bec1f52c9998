// SPDX-License-Identifier: MIT
#include "comm/FindDevices.h"

#include "comm/DeviceRegistry.h"
#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// FindDevices has already dropped every earlier GPIB and serial entry, so any non-network entry
// here came from this search.
bool holdsProbedEntry(const DeviceRegistry& devices) {
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i)->busKind != kBusNetwork) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool findDevices(DeviceRegistry& devices, Profile& profile) {
    devices.FindDevices(profile);
    if (devices.size() > 0) {
        // Set even when the list holds only kept network entries.
        profile.setInt("General", "FoundDevicesBefore", 1);
    }
    if (holdsProbedEntry(devices)) {
        return true;
    }
    ui().showMessage(text(StringId::NoDevicesFound), MessageIcon::Information);
    return false;
}

}  // namespace corvix
