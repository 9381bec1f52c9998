// SPDX-License-Identifier: MIT
#include "shell/ui/ProgressDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/Strings.h"

namespace corvix {

ProgressDialog::ProgressDialog(QWidget* owner, const QString& caption, const QString& text,
                               bool showCancel)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_owner(owner),
      m_text(new QLabel(text, this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(corvix::text(StringId::ProgressCancel), this)) {
    setWindowTitle(caption);
    setModal(false);
    setMinimumWidth(360);
    m_text->setWordWrap(true);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel->setVisible(showCancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelClicked = true; });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    m_previousWindow = QApplication::activeWindow();
    m_previousFocus = QApplication::focusWidget();
    if (auto* workspace = m_owner ? m_owner->findChild<QMdiArea*>() : nullptr) {
        m_previousSubWindow = workspace->activeSubWindow();
    }
    if (m_owner) {
        m_owner->setEnabled(false);
        // The dialog is a child of the owner: keep it usable while its owner is disabled.
        setEnabled(true);
    }
    show();
    QApplication::processEvents();
}

ProgressDialog::~ProgressDialog() {
    if (m_owner) {
        m_owner->setEnabled(true);
    }
    restoreActivation();
}

void ProgressDialog::restoreActivation() {
    // After the dialog's own window is gone: the window system hands the activation on when
    // it destroys it, which would undo anything done here and now.
    QTimer::singleShot(
        0, qApp,
        [window = m_previousWindow, focus = m_previousFocus, subWindow = m_previousSubWindow] {
            if (subWindow) {
                subWindow->mdiArea()->setActiveSubWindow(subWindow);
            }
            if (window) {
                window->activateWindow();
            }
            if (focus) {
                focus->setFocus(Qt::OtherFocusReason);
            }
        });
}

void ProgressDialog::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void ProgressDialog::setText(const std::string& text) {
    m_text->setText(QString::fromStdString(text));
}

void ProgressDialog::setRange(int lower, int upper) {
    m_bar->setRange(lower, upper);
}

void ProgressDialog::setPosition(int position) {
    m_bar->setValue(position);
}

void ProgressDialog::pump() {
    QApplication::processEvents();
}

void ProgressDialog::reject() {
    // Escape and the close button act as Cancel where Cancel is offered; the window itself
    // stays until its operation closes it.
    if (m_cancel->isVisible()) {
        m_cancelClicked = true;
    }
}

}  // namespace corvix
