// SPDX-License-Identifier: MIT
#include "comm/IdentifyDevice.h"

#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

bool identifyDevice(DeviceLink& link, IfSilent ifSilent, float seconds) {
    {
        // The inner block ends the wait cursor before any warning box is shown.
        WaitCursor wait(ui());
        link.Identify(false, seconds);
    }
    // answered() is also true for the PC's entry, so that entry never gets this warning. The
    // link's failure reason is added after a colon only when it has one.
    if (!link.ident.answered() && ifSilent == IfSilent::Tell) {
        std::string message =
            formatText(text(StringId::DeviceDidNotAnswer), link.GetAddressString().c_str());
        if (!link.failureReason().empty()) {
            message += ": " + link.failureReason();
        }
        ui().showMessage(message, MessageIcon::Warning);
    }
    return link.ident.answered();
}

}  // namespace corvix
