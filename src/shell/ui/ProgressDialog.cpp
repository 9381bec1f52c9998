// SPDX-License-Identifier: MIT
#include "shell/ui/ProgressDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/Strings.h"

namespace corvix {

ProgressDialog::ProgressDialog(QWidget* owner, const QString& caption, const QString& text,
                               bool showCancel)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_text(new QLabel(text, this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(corvix::text(StringId::ProgressCancel), this)) {
    setWindowTitle(caption);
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
    // Modal rather than disabling the owner: a disabled main window loses its focus, and on
    // enabling it the workspace hands the activation to its first window.
    setWindowModality(Qt::ApplicationModal);
    show();
    QApplication::processEvents();
}

ProgressDialog::~ProgressDialog() {
    // The window that had the activation gets it back once this window is gone; the window
    // system would otherwise leave none active.
    QTimer::singleShot(0, qApp, [window = m_previousWindow] {
        if (window && !QApplication::activeWindow()) {
            window->activateWindow();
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
