// SPDX-License-Identifier: MIT
#include "shell/ProgressWindow.h"

#include <algorithm>

namespace corvix {

ProgressWindow* ProgressWindow::s_topmost = nullptr;

ProgressWindow::ProgressWindow(UserInterface& ui, const std::string& caption,
                               const std::string& text, int lower, int upper, int step,
                               bool showCancel)
    : m_below(s_topmost),
      m_surface(ui.openProgress(caption, text, showCancel)),
      m_caption(caption),
      m_text(text),
      m_lower(lower),
      m_upper(std::max(lower, upper)),
      m_step(step),
      m_position(lower),
      m_showCancel(showCancel) {
    m_surface->setRange(m_lower, m_upper);
    m_surface->setPosition(m_position);
    s_topmost = this;
}

ProgressWindow::~ProgressWindow() {
    // Windows close in the reverse order of opening, but one that does not must not leave
    // a dangling entry behind.
    for (ProgressWindow** entry = &s_topmost; *entry; entry = &(*entry)->m_below) {
        if (*entry == this) {
            *entry = m_below;
            break;
        }
    }
}

void ProgressWindow::setText(const std::string& text) {
    m_text = text;
    m_surface->setText(text);
}

void ProgressWindow::setPos(int position) {
    m_surface->pump();
    m_position = std::clamp(position, m_lower, m_upper);
    m_surface->setPosition(m_position);
}

void ProgressWindow::stepIt() {
    // Like a progress bar control, stepping past the end starts again at the beginning.
    int next = m_position + m_step;
    setPos(next > m_upper ? m_lower : next);
}

bool ProgressWindow::isCancelled() {
    m_surface->pump();
    if (m_showCancel && m_surface->cancelClicked()) {
        m_cancelled = true;
    }
    return m_cancelled;
}

}  // namespace corvix
