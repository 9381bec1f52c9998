// SPDX-License-Identifier: MIT
#include "shell/ProgressService.h"

#include "shell/AppContext.h"
#include "shell/BusyOperation.h"

namespace corvix {

ProgressCallback ProgressService::OpenProgress(const std::string& caption, const std::string& text,
                                               int expectedTotal, bool hideCancel) {
    // The previous window is destroyed before the next one is built, so it leaves ProgressWindow's
    // topmost chain first and never becomes the new window's m_below.
    m_window.reset();
    BusyOperation::closeBusyWindow();
    m_window = std::make_unique<ProgressWindow>(m_ui ? *m_ui : ui(), caption, text, 0, 100, 1,
                                                !hideCancel);
    m_total = expectedTotal;
    // The callback holds the service, not the window, so after Close or a later OpenProgress it
    // reaches whichever window is current, or none.
    return [this](int done, int total) { return report(done, total); };
}

int ProgressService::report(int done, int total) {
    if (!m_window) {
        return 0;
    }
    if (total > 0) {
        m_total = total;
    }
    // For example, done 3000000 of total 12000000 gives 25, and a done past the total is clamped
    // to 100 by setPos.
    if (m_total > 0) {
        // 64-bit: a transfer of more than 21 MB would overflow done * 100 in 32 bits.
        long long percent = static_cast<long long>(done) * 100 / m_total;
        m_window->setPos(static_cast<int>(percent));
    }
    return m_window->isCancelled() ? 1 : 0;
}

void ProgressService::SetText(const std::string& text) {
    if (m_window) {
        m_window->setText(text);
    }
}

bool ProgressService::IsCancelled() {
    return m_window && m_window->isCancelled();
}

void ProgressService::Close() {
    m_window.reset();
}

ProgressService& ProgressService::application() {
    static ProgressService service;
    return service;
}

}  // namespace corvix
