// SPDX-License-Identifier: MIT
#include "waveform/ui/BatchConversionDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Profile.h"
#include "shell/ProgressService.h"
#include "shell/Strings.h"
#include "waveform/WaveformConversion.h"
#include "waveform/ui/AsciiTraceFormatDialog.h"

namespace corvix {

// The format controls start from the settings saved under kBatchConvertSection, and the two paths
// come from the same section. A path falls back to its default folder when the profile holds none,
// so each opening shows what the last accepted run stored.
BatchConversionDialog::BatchConversionDialog(QWidget* parent)
    : QDialog(parent),
      m_source(new QLineEdit(this)),
      m_destination(new QLineEdit(this)),
      m_format(new AsciiFormatControls(AsciiFormat::load(kBatchConvertSection), this)) {
    setWindowTitle("Batch Waveform Conversion (Vireon Binary to ASCII)");
    m_source->setText(QString::fromStdString(
        profile().getString(kBatchConvertSection, "SourcePathName", defaultTracesFolder())));
    m_destination->setText(QString::fromStdString(
        profile().getString(kBatchConvertSection, "DestPathName", defaultAsciiTracesFolder())));
    // Only the source field gets a minimum width, but it shares grid column 1 with the destination
    // field, so that whole column is widened.
    m_source->setMinimumWidth(320);
    auto* browseSource = new QPushButton("Browse...", this);
    auto* browseDestination = new QPushButton("Browse...", this);
    // The title id is passed as an int because browse takes an int, and browse casts it back to
    // StringId.
    connect(browseSource, &QPushButton::clicked, this,
            [this] { browse(m_source, static_cast<int>(StringId::SelectSourcePath)); });
    connect(browseDestination, &QPushButton::clicked, this,
            [this] { browse(m_destination, static_cast<int>(StringId::SelectDestinationPath)); });

    auto* explanation = new QLabel(
        "Batch waveform conversion converts ALL Vireon Binary waveform files in the source path "
        "into plain ASCII text files which will be stored in the destination path.\n\n"
        "Destination files will have the same name as the source, but with the extension "
        "'.txt' appended.",
        this);
    explanation->setWordWrap(true);
    auto* folders = new QGridLayout;
    folders->addWidget(new QLabel("Source path", this), 0, 0);
    folders->addWidget(m_source, 0, 1);
    folders->addWidget(browseSource, 0, 2);
    folders->addWidget(new QLabel("Destination path", this), 1, 0);
    folders->addWidget(m_destination, 1, 1);
    folders->addWidget(browseDestination, 1, 2);

    // Cancel is the only standard button. Convert is added with AcceptRole so that it emits
    // accepted, and setDefault makes Enter press it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton("Convert", QDialogButtonBox::AcceptRole)->setDefault(true);
    // store runs before accept, so the profile changes only when Convert is pressed. Cancel goes
    // straight to reject and leaves the stored paths and format as they were.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(folders);
    layout->addWidget(m_format);
    layout->addWidget(buttons);
}

// The folder chooser starts from whatever is typed in the field. The field is rewritten only when
// browseForFolder returns true, so cancelling the chooser keeps the typed path.
void BatchConversionDialog::browse(QLineEdit* edit, int titleId) {
    std::string folder = edit->text().toStdString();
    if (browseForFolder(text(static_cast<StringId>(titleId)), folder)) {
        edit->setText(QString::fromStdString(folder));
    }
}

// Writes under the same section and keys the constructor reads, which makes the next opening start
// from these values.
void BatchConversionDialog::store() {
    profile().setString(kBatchConvertSection, "SourcePathName", m_source->text().toStdString());
    profile().setString(kBatchConvertSection, "DestPathName", m_destination->text().toStdString());
    m_format->format().save(kBatchConvertSection);
}

// The dialog lives on the stack, so its fields can still be read after exec returns. Nothing is
// converted unless Convert accepted it.
void BatchConversionDialog::run(QWidget* owner) {
    BatchConversionDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    ProgressService& progress = ProgressService::application();
    ProgressCallback callback = progress.OpenProgress(text(StringId::ProgressCaption),
                                                      text(StringId::ConvertingWaveform), 0, false);
    // The last argument receives a name and puts it into the progress window's text through the
    // ConvertingWaveformFile string. The conversion's result is not examined, so Close runs on
    // every path after it.
    convertWaveformFolder(
        dialog.m_source->text().toStdString(), dialog.m_destination->text().toStdString(),
        dialog.m_format->format(), callback, [&progress](const std::string& name) {
            progress.SetText(formatText(text(StringId::ConvertingWaveformFile), name.c_str()));
        });
    progress.Close();
}

}  // namespace corvix
