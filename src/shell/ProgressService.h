// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "comm/LinkStatus.h"
#include "shell/ProgressWindow.h"

namespace corvix {

// The program's one progress window as a service for link transfers: OpenProgress opens it
// (0 to 100, step 1) and hands out the ProgressCallback that a window installs on the link
// with SetProgressCallback.
class ProgressService {
public:
    // Without an interface of its own the service opens its window on the installed one.
    explicit ProgressService(UserInterface* ui = nullptr) : m_ui(ui) {}

    // The callback, given (done, total): a positive total becomes the remembered total;
    // with a positive remembered total the bar goes to done * 100 / total. It returns the
    // cancelled flag, so Cancel aborts the transfer. A callback that outlives the window
    // reports progress nowhere and never aborts.
    ProgressCallback OpenProgress(const std::string& caption, const std::string& text,
                                  int expectedTotal, bool hideCancel);
    void SetText(const std::string& text);
    bool IsCancelled();
    void Close();

    ProgressWindow* window() { return m_window.get(); }
    int rememberedTotal() const { return m_total; }

    // The program's instance.
    static ProgressService& application();

private:
    int report(int done, int total);

    UserInterface* m_ui;
    std::unique_ptr<ProgressWindow> m_window;
    int m_total = 0;
};

}  // namespace corvix
