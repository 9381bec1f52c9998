// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvix {

enum class MessageIcon { Information, Warning, Error, Question };

enum class QuestionButtons { YesNo, YesNoCancel, OkCancel };

enum class Answer { Ok, Cancel, Yes, No };

// What a file dialog proposes. The filter keeps the instrument program's form,
// "Trace files (*.trc)|*.trc|All Files (*.*)|*.*||", so every caller writes it one way.
struct FileDialogRequest {
    std::string title;
    std::string path;  // proposed file name or full path
    std::string defaultExtension;
    std::string filter;
    bool mustExist = false;
    bool confirmOverwrite = false;
};

// What the "RS232 Device" dialog edits. parity: 0 none, 1 odd, 2 even; stopBits: 0 one,
// 1 one and a half, 2 two.
struct SerialAddressForm {
    int port = 1;
    int baudRate = 19200;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;
};

// The visible side of a progress window. The core's ProgressWindow keeps the state and
// drives this; implementations pump pending events in pump() so the rest of the program
// repaints and Cancel can be clicked while a blocking transfer runs.
class ProgressSurface {
public:
    virtual ~ProgressSurface() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setRange(int lower, int upper) = 0;
    virtual void setPosition(int position) = 0;
    virtual void pump() = 0;
    // True once the person clicked Cancel since the surface was opened.
    virtual bool cancelClicked() const = 0;
};

// How the headless core reaches the person at the screen. The program implements it with
// dialogs, corvix-cli with stderr and command-line answers, tests with a scripted fake.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual void showMessage(const std::string& text, MessageIcon icon = MessageIcon::Information,
                             const std::string& caption = {}) = 0;
    virtual Answer ask(const std::string& text, QuestionButtons buttons,
                       const std::string& caption = {}) = 0;
    // A question with buttons of the caller's own; the index of the button, -1 for none.
    virtual int choose(const std::string& text, const std::vector<std::string>& buttons,
                       const std::string& caption = {}) = 0;

    virtual std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                    const std::string& start) = 0;

    virtual std::unique_ptr<ProgressSurface> openProgress(const std::string& caption,
                                                          const std::string& text,
                                                          bool showCancel) = 0;

    // The address dialogs of the three kinds of link; true when the person pressed OK, and
    // only then are the arguments changed.
    virtual bool editNetworkAddress(std::string& host) = 0;
    virtual bool editSerialAddress(SerialAddressForm& form) = 0;
    virtual bool editGpibAddress(int& board, int& address) = 0;

    virtual void setWaitCursor(bool on) = 0;
    virtual void pumpEvents() = 0;
};

// Shows the wait cursor for the life of the object.
class WaitCursor {
public:
    explicit WaitCursor(UserInterface& ui) : m_ui(ui) { m_ui.setWaitCursor(true); }
    ~WaitCursor() { m_ui.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    UserInterface& m_ui;
};

}  // namespace corvix
