// SPDX-License-Identifier: MIT
#include "comm/IdentifyDevice.h"

#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// An instrument that is there answers "*idn?" well within this; a longer wait only keeps the
// person waiting for one that is not.
constexpr float kIdentifyTimeout = 1.0f;

}  // namespace

bool identifyDevice(DeviceLink& link, IfSilent ifSilent) {
    {
        WaitCursor wait(ui());
        link.Identify(false, kIdentifyTimeout);
    }
    if (!link.ident.answered() && ifSilent == IfSilent::Tell) {
        ui().showMessage(
            formatText(text(StringId::DeviceDidNotAnswer), link.GetAddressString().c_str()),
            MessageIcon::Warning);
    }
    return link.ident.answered();
}

}  // namespace corvix
