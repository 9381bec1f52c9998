// SPDX-License-Identifier: MIT
#include "support/ScriptedUserInterface.h"

namespace corvix::test {

namespace {

// Writes into the ProgressLog at its index in ui.progress rather than holding a reference to it,
// because a later openProgress can push_back and move the vector's elements.
class ScriptedProgressSurface : public ProgressSurface {
public:
    ScriptedProgressSurface(ScriptedUserInterface& ui, size_t index) : m_ui(ui), m_index(index) {}
    // Marks the log closed when the code under test drops the window, so a test can check that no
    // progress window was left open.
    ~ScriptedProgressSurface() override { log().open = false; }
    void setCaption(const std::string& caption) override { log().caption = caption; }
    void setText(const std::string& text) override { log().text = text; }
    // The range is ignored; only positions are logged.
    void setRange(int, int) override {}
    void setPosition(int position) override { log().positions.push_back(position); }
    // Counts pumps for this window only and calls the same onPump hook as pumpEvents, but leaves
    // ui.pumps unchanged.
    void pump() override {
        ++log().pumps;
        if (m_ui.onPump) {
            m_ui.onPump();
        }
    }
    // Reports Cancel once this window's own pump count reaches cancelAfterPumps, and any negative
    // value means never. With 2, it is false after 0 and 1 pumps and true from the second on; with
    // 0, Cancel shows as clicked before any pump.
    bool cancelClicked() const override {
        return m_ui.cancelAfterPumps >= 0 && log().pumps >= m_ui.cancelAfterPumps;
    }

private:
    ScriptedUserInterface::ProgressLog& log() const { return m_ui.progress[m_index]; }

    ScriptedUserInterface& m_ui;
    size_t m_index;
};

}  // namespace

std::vector<std::string> ScriptedUserInterface::messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

void ScriptedUserInterface::showMessage(const std::string& text, MessageIcon icon,
                                        const std::string& caption) {
    messages.push_back({text, icon, caption});
}

// Scripted answers are used in order. When none is left, YesNo gets No and every other button set
// gets Cancel.
Answer ScriptedUserInterface::ask(const std::string& text, QuestionButtons buttons,
                                  const std::string&) {
    questions.push_back(text);
    if (!answers.empty()) {
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
        case QuestionButtons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

// Returns -1 when no choice is scripted; the button list and caption are ignored.
int ScriptedUserInterface::choose(const std::string& text, const std::vector<std::string>&,
                                  const std::string&) {
    questions.push_back(text);
    if (choices.empty()) {
        return -1;
    }
    int choice = choices.front();
    choices.pop_front();
    return choice;
}

// A scripted entry may itself be nullopt, which cancels that one dialog while later dialogs still
// get files.
std::optional<std::string> ScriptedUserInterface::nextFile() {
    if (files.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> file = files.front();
    files.pop_front();
    return file;
}

std::optional<std::string> ScriptedUserInterface::chooseOpenFile(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    return nextFile();
}

std::optional<std::string> ScriptedUserInterface::chooseSaveFile(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    return nextFile();
}

// Logs a folder choice as a FileDialogRequest holding the title and start path, so tests inspect
// it like the file dialogs.
std::optional<std::string> ScriptedUserInterface::chooseFolder(const std::string& title,
                                                               const std::string& start) {
    FileDialogRequest request;
    request.title = title;
    request.path = start;
    fileRequests.push_back(request);
    return nextFile();
}

std::unique_ptr<ProgressSurface> ScriptedUserInterface::openProgress(const std::string& caption,
                                                                     const std::string& text,
                                                                     bool showCancel) {
    // The new log is open with no positions or pumps; its index is size() - 1 right after the
    // push.
    progress.push_back({caption, text, showCancel, {}, 0, true});
    return std::make_unique<ScriptedProgressSurface>(*this, progress.size() - 1);
}

// The host is recorded as the dialog opened with it, before the scripted value replaces it. With
// nothing scripted, host is left unchanged and the result is false.
bool ScriptedUserInterface::editNetworkAddress(std::string& host) {
    dialogsShown.push_back("Network Device: " + host);
    if (networkAddress) {
        host = *networkAddress;
    }
    return networkAddress.has_value();
}

bool ScriptedUserInterface::editSerialAddress(SerialAddressForm& form) {
    dialogsShown.push_back("RS232 Device: COM" + std::to_string(form.port));
    if (serialAddress) {
        form = *serialAddress;
    }
    return serialAddress.has_value();
}

bool ScriptedUserInterface::editGpibAddress(int& board, int& address) {
    dialogsShown.push_back("GPIB Device: " + std::to_string(board) + ":" + std::to_string(address));
    if (gpibAddress) {
        board = gpibAddress->first;
        address = gpibAddress->second;
    }
    return gpibAddress.has_value();
}

}  // namespace corvix::test
