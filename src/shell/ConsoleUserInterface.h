// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

#include "shell/UserInterface.h"

namespace corvix {

// The user interface of corvix-cli and of the core before the program installs its own:
// messages go to a stream (stderr), questions get the answers the command line chose, file
// and folder choices take the path the caller proposed, progress is drawn on a terminal.
class ConsoleUserInterface : public UserInterface {
public:
    // prefix starts every line of a message ("corvix-cli: "), so that a program's messages can
    // be told from those of the others writing to the same stream.
    explicit ConsoleUserInterface(std::FILE* stream = stderr, std::string prefix = {})
        : m_stream(stream), m_prefix(std::move(prefix)) {}

    // Answer every Yes/No question with Yes (corvix-cli --yes); otherwise the cautious answer.
    void setAssumeYes(bool yes) { m_assumeYes = yes; }
    // Set from a signal handler: the running transfer's Cancel.
    static void requestCancel();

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
    // A console has no dialog to edit an address in: the address comes from --device.
    bool editNetworkAddress(std::string&) override { return false; }
    bool editSerialAddress(SerialAddressForm&) override { return false; }
    bool editGpibAddress(int&, int&) override { return false; }
    void setWaitCursor(bool) override {}
    void pumpEvents() override {}

private:
    std::FILE* m_stream;
    std::string m_prefix;
    bool m_assumeYes = false;
};

}  // namespace corvix
