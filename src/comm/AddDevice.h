// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

class DeviceRegistry;
class Profile;
struct DeviceResource;

// Puts the instrument at resource (a bus and address, not "active") in the device list and
// identifies it; an entry with that bus and address already listed is identified anew instead of
// being listed twice. A device that does not answer stays in the list as "Dead", without a
// message: the list shows it. The list is saved, and the first start's offer to search is not
// made again. Returns the entry's index.
int addDevice(DeviceRegistry& devices, Profile& profile, const DeviceResource& resource);

}  // namespace corvix
