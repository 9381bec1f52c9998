// SPDX-License-Identifier: MIT
#include "comm/LinkProgressScope.h"

#include "comm/BusKind.h"
#include "comm/DeviceLink.h"
#include "shell/ProgressService.h"

namespace corvix {

LinkProgressScope::LinkProgressScope(DeviceLink& link, StringId textId, StringId serialTextId)
    : m_link(link) {
    // A serial link reports no byte counts, so it shows serialTextId's text instead.
    bool serial = link.busKind == kBusRs232;
    m_link.SetProgressCallback(ProgressService::application().OpenProgress(
        text(StringId::ProgressCaption), text(serial ? serialTextId : textId), 0, true));
}

LinkProgressScope::~LinkProgressScope() {
    // The callback is detached before the window closes, so the link never reports into a closed
    // window.
    m_link.SetProgressCallback(nullptr);
    ProgressService::application().Close();
}

}  // namespace corvix
