// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPointer>

#include "shell/UserInterface.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvix {

// The progress window: caption, one text line, a bar and an optional Cancel. While it is
// open no other window takes input, so nothing else starts on the link meanwhile.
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
    QPointer<QWidget> m_previousWindow;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelClicked = false;
};

}  // namespace corvix
