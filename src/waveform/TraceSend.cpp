// SPDX-License-Identifier: MIT
#include "waveform/TraceSend.h"

#include "comm/DeviceLink.h"
#include "comm/InstrumentTransfer.h"
#include "comm/LinkSettingsGuard.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr float kSendTimeout = 10.0f;

}  // namespace

bool sendTraceToMemory(DeviceLink& link, const std::vector<uint8_t>& trace,
                       const std::string& memory) {
    bool sent = false;
    {
        LinkSettingsGuard settings(link);
        settings.saveTimeout();
        link.SetTimeout(kSendTimeout);
        sent = InstrumentTransfer(link).WriteWaveform(memory, trace);
    }
    if (!sent) {
        StringId why =
            link.WaitForOPC() ? StringId::SendTraceFailed : StringId::ScopeAcceptedTraceBusy;
        ui().showMessage(text(why), MessageIcon::Warning);
    }
    return sent;
}

}  // namespace corvix
