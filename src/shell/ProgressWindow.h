// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "shell/UserInterface.h"

namespace corvix {

// The state of the program's progress window: caption, one text line, a bar and an optional
// Cancel. Setting the position, stepping and asking for cancel each pump pending events
// first, so the program repaints and Cancel can be clicked while a blocking transfer runs.
// Cancel only sets a flag; the operation that owns the window polls it.
class ProgressWindow {
public:
    ProgressWindow(UserInterface& ui, const std::string& caption, const std::string& text,
                   int lower, int upper, int step, bool showCancel);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // The window opened last of those still open: the one the person sees and can cancel.
    static ProgressWindow* topmost() { return s_topmost; }

    void setText(const std::string& text);
    void setPos(int position);
    void stepIt();
    bool isCancelled();

    const std::string& caption() const { return m_caption; }
    const std::string& text() const { return m_text; }
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    int position() const { return m_position; }
    bool showsCancel() const { return m_showCancel; }

private:
    static ProgressWindow* s_topmost;

    ProgressWindow* m_below;
    std::unique_ptr<ProgressSurface> m_surface;
    std::string m_caption;
    std::string m_text;
    int m_lower;
    int m_upper;
    int m_step;
    int m_position;
    bool m_showCancel;
    bool m_cancelled = false;
};

}  // namespace corvix
