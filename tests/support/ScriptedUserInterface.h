// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/UserInterface.h"

namespace corvix::test {

// Records every message and question and answers from a script. An unscripted question gets
// the cautious answer (No, Cancel), an unscripted file or folder choice is cancelled.
class ScriptedUserInterface : public UserInterface {
public:
    struct Message {
        std::string text;
        MessageIcon icon;
        std::string caption;
    };
    struct ProgressLog {
        std::string caption;
        std::string text;
        bool showCancel = false;
        std::vector<int> positions;
        int pumps = 0;
        bool open = true;
    };

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::deque<Answer> answers;
    std::deque<int> choices;
    std::deque<std::optional<std::string>> files;  // for open, save and folder choices
    std::vector<FileDialogRequest> fileRequests;
    std::vector<ProgressLog> progress;
    // The progress window's Cancel is clicked once it has pumped this many times.
    int cancelAfterPumps = -1;
    int pumps = 0;
    // Called on every pump, of the program's events or of a progress window.
    std::function<void()> onPump;
    int waitCursorDepth = 0;
    // What the address dialogs answer; none: the dialog is cancelled.
    std::optional<std::string> networkAddress;
    std::optional<SerialAddressForm> serialAddress;
    std::optional<std::pair<int, int>> gpibAddress;  // board, address
    std::vector<std::string> dialogsShown;

    std::vector<std::string> messageTexts() const;

    void showMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override;
    Answer ask(const std::string& text, QuestionButtons buttons,
               const std::string& caption) override;
    int choose(const std::string& text, const std::vector<std::string>& buttons,
               const std::string& caption) override;
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& start) override;
    std::unique_ptr<ProgressSurface> openProgress(const std::string& caption,
                                                  const std::string& text,
                                                  bool showCancel) override;
    bool editNetworkAddress(std::string& host) override;
    bool editSerialAddress(SerialAddressForm& form) override;
    bool editGpibAddress(int& board, int& address) override;
    void setWaitCursor(bool on) override { waitCursorDepth += on ? 1 : -1; }
    void pumpEvents() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }

private:
    std::optional<std::string> nextFile();
};

}  // namespace corvix::test
