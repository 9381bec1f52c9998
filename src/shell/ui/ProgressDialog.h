// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPointer>

#include "shell/UserInterface.h"

class QLabel;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;

namespace corvix {

// The progress window: caption, one text line, a bar and an optional Cancel. While it is
// open the window it belongs to is disabled, so nothing else starts on the link meanwhile.
class ProgressDialog : public QDialog, public ProgressSurface {
    Q_OBJECT

public:
    ProgressDialog(QWidget* owner, const QString& caption, const QString& text, bool showCancel);
    ~ProgressDialog() override;

    void setCaption(const std::string& caption) override;
    void setText(const std::string& text) override;
    void setRange(int lower, int upper) override;
    void setPosition(int position) override;
    void pump() override;
    bool cancelClicked() const override { return m_cancelClicked; }

protected:
    void reject() override;

private:
    // Gives the activation back to where the user was: disabling the owner takes it away, and
    // the workspace would otherwise hand it to its first window.
    void restoreActivation();

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_previousWindow;
    QPointer<QWidget> m_previousFocus;
    QPointer<QMdiSubWindow> m_previousSubWindow;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelClicked = false;
};

}  // namespace corvix
