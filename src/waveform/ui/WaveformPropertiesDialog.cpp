// SPDX-License-Identifier: MIT
#include "waveform/ui/WaveformPropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvix {

// The descriptor is shown unchanged in the system's fixed-width font, without wrapping, so its
// columns stay aligned. OK is the only button and accepts. The dialog opens at 520 × 560, and the
// caller shows it.
WaveformPropertiesDialog::WaveformPropertiesDialog(const QString& descriptor, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Waveform Properties");
    auto* text = new QPlainTextEdit(descriptor, this);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(520, 560);
}

}  // namespace corvix
