// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace corvix {

class DeviceLink;

// Keeps the person's own settings safe across a transfer: whatever it saved (the link's
// timeout, the instrument's header mode and byte order) is put back, last saved first, when
// it goes out of scope, so every exit path of a transfer restores them.
class LinkSettingsGuard {
public:
    explicit LinkSettingsGuard(DeviceLink& link) : m_link(link) {}
    ~LinkSettingsGuard() { restoreAll(); }
    LinkSettingsGuard(const LinkSettingsGuard&) = delete;
    LinkSettingsGuard& operator=(const LinkSettingsGuard&) = delete;

    // Remembers the timeout; only the first call counts.
    void saveTimeout();
    // The remembered timeout comes back now; it is restored again at the end all the same.
    void restoreTimeout();
    // Restore only takes back what the link really saved: a header-mode reply that names no
    // mode pushes nothing, and popping then would take another caller's entry.
    void saveHeaderMode();
    void saveByteOrder();
    void restoreAll();

    float savedTimeout() const { return m_timeout; }

private:
    enum class Item { Timeout, HeaderMode, ByteOrder };

    DeviceLink& m_link;
    std::vector<Item> m_saved;
    float m_timeout = 0.0f;
    bool m_timeoutSaved = false;
};

}  // namespace corvix
