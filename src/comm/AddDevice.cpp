// SPDX-License-Identifier: MIT
#include "comm/AddDevice.h"

#include "comm/DeviceRegistry.h"
#include "comm/DeviceResource.h"
#include "comm/IdentifyDevice.h"
#include "shell/BusyOperation.h"
#include "shell/Profile.h"

namespace corvix {

int addDevice(DeviceRegistry& devices, Profile& profile, const DeviceResource& resource) {
    // find returns a negative index when the bus and address are not listed; only then is a new
    // link created.
    int index = devices.find(resource.busKind, resource.address);
    if (index < 0) {
        index = devices.add(
            DeviceRegistry::createLink(resource.busKind, resource.address, resource.auxSettings));
    }
    {
        // The braces end the busy operation once identification finishes, before the profile is
        // written.
        BusyOperation operation;
        identifyDevice(*devices.at(index), IfSilent::SayNothing);
    }
    // This is set whether or not the instrument answered.
    profile.setInt("General", "FoundDevicesBefore", 1);
    devices.save(profile);
    return index;
}

}  // namespace corvix
