// SPDX-License-Identifier: MIT
#include "comm/LinkSettingsGuard.h"

#include "comm/DeviceLink.h"

namespace corvix {

void LinkSettingsGuard::saveTimeout() {
    // Only the first save counts, so the timeout a transfer sets for itself never replaces the
    // person's own.
    if (m_timeoutSaved) {
        return;
    }
    m_timeout = m_link.GetTimeout();
    m_timeoutSaved = true;
    m_saved.push_back(Item::Timeout);
}

void LinkSettingsGuard::restoreTimeout() {
    // The Timeout entry stays on the list, so restoreAll still sets the timeout once more at the
    // end.
    if (m_timeoutSaved) {
        m_link.SetTimeout(m_timeout);
    }
}

void LinkSettingsGuard::saveHeaderMode() {
    // Only what the link reports as saved is pushed, so restoreAll pops nothing it did not push.
    if (m_link.SaveHeaderMode()) {
        m_saved.push_back(Item::HeaderMode);
    }
}

void LinkSettingsGuard::saveByteOrder() {
    if (m_link.SaveByteOrder()) {
        m_saved.push_back(Item::ByteOrder);
    }
}

void LinkSettingsGuard::restoreAll() {
    // The last saved is restored first, and each entry is popped, so a later call, such as the
    // destructor's, does nothing.
    while (!m_saved.empty()) {
        Item item = m_saved.back();
        m_saved.pop_back();
        switch (item) {
            case Item::Timeout:
                m_link.SetTimeout(m_timeout);
                break;
            case Item::HeaderMode:
                m_link.RestoreHeaderMode();
                break;
            case Item::ByteOrder:
                m_link.RestoreByteOrder();
                break;
        }
    }
}

}  // namespace corvix
