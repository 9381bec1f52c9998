// SPDX-License-Identifier: MIT
#include "waveform/ui/ConvertWaveformDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/AppContext.h"
#include "shell/Profile.h"
#include "shell/ProgressService.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "waveform/WaveformConversion.h"
#include "waveform/ui/AsciiTraceFormatDialog.h"

namespace corvix {

namespace {

// The proposed source and destination paths used when the profile holds no file names.
std::string defaultSource() {
    return defaultTracesFolder() + "/source.trc";
}

std::string defaultDestination() {
    return defaultAsciiTracesFolder() + "/dest.txt";
}

}  // namespace

// The format controls and both file names come from kConvertSection, a section separate from the
// batch dialog's, so the two dialogs keep their own settings.
ConvertWaveformDialog::ConvertWaveformDialog(QWidget* parent)
    : QDialog(parent),
      m_source(new QLineEdit(this)),
      m_destination(new QLineEdit(this)),
      m_format(new AsciiFormatControls(AsciiFormat::load(kConvertSection), this)) {
    setWindowTitle("Convert Vireon Binary Waveform to ASCII");
    m_source->setText(QString::fromStdString(
        profile().getString(kConvertSection, "SourceFileName", defaultSource())));
    m_destination->setText(QString::fromStdString(
        profile().getString(kConvertSection, "DestFileName", defaultDestination())));
    auto* browseSourceButton = new QPushButton("Browse...", this);
    auto* browseDestinationButton = new QPushButton("Browse...", this);
    connect(browseSourceButton, &QPushButton::clicked, this, &ConvertWaveformDialog::browseSource);
    connect(browseDestinationButton, &QPushButton::clicked, this,
            &ConvertWaveformDialog::browseDestination);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel("Source file", this), 0, 0);
    files->addWidget(m_source, 0, 1);
    files->addWidget(browseSourceButton, 0, 2);
    files->addWidget(new QLabel("Destination file", this), 1, 0);
    files->addWidget(m_destination, 1, 1);
    files->addWidget(browseDestinationButton, 1, 2);
    m_source->setMinimumWidth(320);

    // Cancel is the only standard button. Convert is added with AcceptRole so that it emits
    // accepted, and as the default button it is pressed by Enter.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* convert = buttons->addButton("Convert", QDialogButtonBox::AcceptRole);
    convert->setDefault(true);
    // The profile is written only on Convert. Cancel goes straight to reject and changes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(m_format);
    layout->addWidget(buttons);
}

// The open dialog starts from the typed path and accepts only existing files. The field changes
// only when a file is chosen.
void ConvertWaveformDialog::browseSource() {
    FileDialogRequest request;
    request.path = m_source->text().toStdString();
    request.defaultExtension = "trc";
    // Pairs of description and pattern separated by '|', ending with "||".
    request.filter = "Trace Files (*.trc)|*.trc|All Files (*.*)|*.*||";
    request.mustExist = true;
    if (std::optional<std::string> chosen = ui().chooseOpenFile(request)) {
        m_source->setText(QString::fromStdString(*chosen));
    }
}

// The save dialog starts from the typed path and asks before overwriting an existing file.
// Cancelling keeps the field as it was.
void ConvertWaveformDialog::browseDestination() {
    FileDialogRequest request;
    request.path = m_destination->text().toStdString();
    request.defaultExtension = "txt";
    request.filter = text(StringId::TextFileFilter);
    request.confirmOverwrite = true;
    if (std::optional<std::string> chosen = ui().chooseSaveFile(request)) {
        m_destination->setText(QString::fromStdString(*chosen));
    }
}

// Writes the same keys the constructor reads, so the next opening shows these values.
void ConvertWaveformDialog::store() {
    profile().setString(kConvertSection, "SourceFileName", m_source->text().toStdString());
    profile().setString(kConvertSection, "DestFileName", m_destination->text().toStdString());
    m_format->format().save(kConvertSection);
}

// Nothing is converted unless Convert accepted the dialog. The single file is then converted under
// a progress window, which is closed whatever the conversion returns.
void ConvertWaveformDialog::run(QWidget* owner) {
    ConvertWaveformDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    ProgressService& progress = ProgressService::application();
    ProgressCallback callback = progress.OpenProgress(text(StringId::ProgressCaption),
                                                      text(StringId::ConvertingWaveform), 0, false);
    convertWaveformFile(dialog.m_source->text().toStdString(),
                        dialog.m_destination->text().toStdString(), dialog.m_format->format(),
                        callback);
    progress.Close();
}

}  // namespace corvix
