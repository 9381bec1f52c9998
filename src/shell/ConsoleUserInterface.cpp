// SPDX-License-Identifier: MIT
#include "shell/ConsoleUserInterface.h"

#include <unistd.h>

#include <atomic>

namespace corvix {

namespace {

// Shared by every progress surface and set by requestCancel. Each new surface clears it, so a
// cancel that came before the transfer opened its progress is forgotten.
std::atomic<bool> g_cancelRequested{false};

// Draws "text  NN%" in place on a terminal; says nothing when the stream is a file or pipe,
// so scripted output stays clean.
class ConsoleProgressSurface : public ProgressSurface {
public:
    ConsoleProgressSurface(std::FILE* stream, std::string text)
        : m_stream(stream), m_text(std::move(text)), m_draw(isatty(fileno(stream)) != 0) {
        g_cancelRequested = false;
    }
    // Ends the progress line with a newline only when something was drawn, so later messages start
    // on a line of their own.
    ~ConsoleProgressSurface() override {
        if (m_draw && m_drawn) {
            std::fputc('\n', m_stream);
        }
    }
    void setCaption(const std::string&) override {}
    void setText(const std::string& text) override { m_text = text; }
    void setRange(int lower, int upper) override {
        m_lower = lower;
        m_upper = upper;
    }
    void setPosition(int position) override {
        // An empty or inverted range would divide by zero, so nothing is drawn.
        if (!m_draw || m_upper <= m_lower) {
            return;
        }
        // The position is taken relative to the range: range 0..200 at position 50 gives
        // (50-0)*100/200 = 25. The long cast keeps the product from overflowing int.
        long percent = (static_cast<long>(position) - m_lower) * 100 / (m_upper - m_lower);
        std::fprintf(m_stream, "\r%s  %3ld%%", m_text.c_str(), percent);
        std::fflush(m_stream);
        m_drawn = true;
    }
    void pump() override {}
    bool cancelClicked() const override { return g_cancelRequested; }

private:
    std::FILE* m_stream;
    std::string m_text;
    bool m_draw;
    bool m_drawn = false;
    int m_lower = 0;
    int m_upper = 100;
};

}  // namespace

void ConsoleUserInterface::requestCancel() {
    g_cancelRequested = true;
}

void ConsoleUserInterface::showMessage(const std::string& text, MessageIcon,
                                       const std::string& caption) {
    // The exit status tells a failure from a note, so the icon adds nothing to the words.
    std::string head = m_prefix + (caption.empty() ? "" : caption + ": ");
    // Each line of text gets the prefix, but only the first also gets the caption. For example,
    // "a\nb" with caption "X" and prefix "p: " prints "p: X: a" and then "p: b". An empty text
    // still prints one line, and a trailing newline adds no empty line.
    size_t start = 0;
    do {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        std::fprintf(m_stream, "%s%s\n", head.c_str(), line.c_str());
        head = m_prefix;
        start = end == std::string::npos ? text.size() : end + 1;
    } while (start < text.size());
}

Answer ConsoleUserInterface::ask(const std::string& text, QuestionButtons buttons,
                                 const std::string& caption) {
    Answer answer;
    // OkCancel has no Yes, so --yes becomes Ok. Without --yes the answer is Cancel where it is
    // offered, and No otherwise.
    if (buttons == QuestionButtons::OkCancel) {
        answer = m_assumeYes ? Answer::Ok : Answer::Cancel;
    } else if (m_assumeYes) {
        answer = Answer::Yes;
    } else {
        answer = buttons == QuestionButtons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
    bool positive = answer == Answer::Ok || answer == Answer::Yes;
    // The question is echoed with the answer taken, so the output shows what was decided without
    // asking.
    showMessage(text + (positive ? " [answered yes]" : " [answered no]"), MessageIcon::Question,
                caption);
    return answer;
}

int ConsoleUserInterface::choose(const std::string& text, const std::vector<std::string>& buttons,
                                 const std::string& caption) {
    // With --yes the first button is chosen. Otherwise, or when there are no buttons, -1 stands
    // for cancel.
    int index = m_assumeYes && !buttons.empty() ? 0 : -1;
    showMessage(text + (index == 0 ? " [" + buttons.front() + "]" : " [cancelled]"),
                MessageIcon::Question, caption);
    return index;
}

std::optional<std::string> ConsoleUserInterface::chooseOpenFile(const FileDialogRequest& request) {
    // There is no dialog, so the proposed path is the choice; an empty one counts as cancelled.
    if (request.path.empty()) {
        return std::nullopt;
    }
    return request.path;
}

std::optional<std::string> ConsoleUserInterface::chooseSaveFile(const FileDialogRequest& request) {
    return chooseOpenFile(request);
}

std::optional<std::string> ConsoleUserInterface::chooseFolder(const std::string&,
                                                              const std::string& start) {
    if (start.empty()) {
        return std::nullopt;
    }
    return start;
}

std::unique_ptr<ProgressSurface> ConsoleUserInterface::openProgress(const std::string&,
                                                                    const std::string& text, bool) {
    // The caption and the cancel flag are not used; a cancel arrives only through requestCancel.
    return std::make_unique<ConsoleProgressSurface>(m_stream, text);
}

}  // namespace corvix
