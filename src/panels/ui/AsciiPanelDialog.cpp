// SPDX-License-Identifier: MIT
#include "panels/ui/AsciiPanelDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "panels/PanelFolder.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"

namespace corvix {

// The text box is built from the panel text and parented to the dialog, so it is deleted with the
// dialog. It is read-only, and it uses the system's fixed-pitch font.
AsciiPanelDialog::AsciiPanelDialog(const QString& panel, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(panel, this)) {
    setWindowTitle(text(StringId::AsciiPanelCaption));
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A reply holds many settings; wrapped, each is in sight without scrolling sideways.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Copy and Save have the action role, so clicking them runs their handler and does not emit
    // accepted or rejected. Only Ok and Cancel end exec().
    QPushButton* copy = buttons->addButton("&Copy", QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton("&Save...", QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &AsciiPanelDialog::copyText);
    connect(save, &QPushButton::clicked, this, &AsciiPanelDialog::saveText);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(720, 560);
}

void AsciiPanelDialog::copyText() {
    // The clipboard gets the text with its plain "\n" line ends; only saveText converts them.
    QApplication::clipboard()->setText(m_text->toPlainText());
}

bool AsciiPanelDialog::saveText() {
    // Text files carry carriage return and line feed at their line ends.
    const QByteArray bytes = m_text->toPlainText().replace("\n", "\r\n").toUtf8();
    // ExportByteArray takes a byte vector, so the UTF-8 bytes are copied into one.
    const std::vector<uint8_t> content(bytes.begin(), bytes.end());
    std::string folder = PanelFolder::folder();
    // The save dialog opens on "ASCII Panel.txt" in the panel folder. The last argument, false,
    // writes no length header; the text is written unchanged unless it ends in the eight
    // characters "ffffffff", which would be dropped.
    return ExportByteArray(folder, folder + "/ASCII Panel.txt", &content, true, "txt",
                           text(StringId::TextFileFilter), false);
}

}  // namespace corvix
