// SPDX-License-Identifier: MIT
#include "comm/TestConnection.h"

#include "comm/DeviceRegistry.h"
#include "comm/IdentifyDevice.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

bool testConnection(DeviceRegistry& devices, Profile& profile, int index) {
    DeviceLink& link = *devices.at(index);
    identifyDevice(link, IfSilent::SayNothing);
    devices.save(profile);
    // Only an instrument that answered passes: the PC's own entry has no connection to test.
    bool alive = link.ident.alive;
    ui().showMessage(text(alive ? StringId::ConnectionOk : StringId::CannotCommunicate),
                     alive ? MessageIcon::Information : MessageIcon::Warning);
    return alive;
}

}  // namespace corvix
