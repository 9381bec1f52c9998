// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/UserInterface.h"

namespace corvix {

// The program's user interface: message boxes, file dialogs and the progress window, all
// owned by the main window once it exists.
class QtUserInterface : public UserInterface {
public:
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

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
    void setWaitCursor(bool on) override;
    void pumpEvents() override;

    // "Trace files (*.trc)|*.trc|All Files (*.*)|*.*||" in Qt's form,
    // "Trace files (*.trc);;All Files (*)".
    static QString qtFileFilter(const std::string& filter);

private:
    QWidget* parent() const;

    QPointer<QWidget> m_mainWindow;
};

}  // namespace corvix
