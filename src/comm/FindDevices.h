// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

class DeviceRegistry;
class Profile;

// The device list's search: the GPIB boards and the RS232 ports are probed, what answered is
// identified and the list saved (DeviceRegistry::FindDevices). Network entries stay from before,
// as no probe can find them, so the search found nothing when it added no GPIB or RS232 entry:
// the person is told so and the result is false. A list that holds any device means the first
// start's offer to search is not made again.
bool findDevices(DeviceRegistry& devices, Profile& profile);

}  // namespace corvix
