// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

class DeviceRegistry;
class Profile;

// The device list's connection test: the entry at index is identified anew and the list saved
// with what was learned; the person is told whether the instrument answered. True when it did.
bool testConnection(DeviceRegistry& devices, Profile& profile, int index);

}  // namespace corvix
