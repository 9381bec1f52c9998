// SPDX-License-Identifier: MIT
#include "waveform/ui/AsciiTraceFormatDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

// The profile section where the dialog loads and saves its format.
constexpr const char* kTraceSection = "Trace";
// The position of a name is its delimiterChoice value, so button i stands for choice i.
constexpr std::array<const char*, 3> kDelimiterNames = {"Space", "Comma", "Tab"};

}  // namespace

AsciiFormatControls::AsciiFormatControls(const AsciiFormat& format, QWidget* parent)
    : QWidget(parent), m_delimiters(new QGroupBox("Delimiter", this)) {
    auto* fileFormat = new QGroupBox("File Format", this);
    auto* amplitude = new QRadioButton("Amplitude Data Only", fileFormat);
    m_withTime = new QRadioButton("Time and Amplitude Data", fileFormat);
    (format.withTime() ? m_withTime : amplitude)->setChecked(true);
    auto* formatLayout = new QVBoxLayout(fileFormat);
    formatLayout->addWidget(amplitude);
    formatLayout->addWidget(m_withTime);

    auto* delimiterLayout = new QHBoxLayout(m_delimiters);
    for (size_t i = 0; i < kDelimiterNames.size(); ++i) {
        m_delimiterButtons[i] = new QRadioButton(kDelimiterNames[i], m_delimiters);
        delimiterLayout->addWidget(m_delimiterButtons[i]);
    }
    // A stored choice outside 0-2 falls back to comma, so the index into the three buttons stays
    // in range.
    int choice = format.delimiterChoice >= 0 && format.delimiterChoice < 3 ? format.delimiterChoice
                                                                           : AsciiFormat::kComma;
    m_delimiterButtons[static_cast<size_t>(choice)]->setChecked(true);
    m_raw = new QCheckBox("Raw (unscaled) ADC values", this);
    m_raw->setChecked(format.raw);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fileFormat);
    layout->addWidget(m_delimiters);
    layout->addWidget(m_raw);
    // toggled fires only on a change, so the direct call that follows sets the initial enabled
    // state to match the loaded format.
    connect(m_withTime, &QRadioButton::toggled, this, &AsciiFormatControls::updateDelimiters);
    updateDelimiters();
}

void AsciiFormatControls::updateDelimiters() {
    // The delimiter separates the time column from the amplitude, so it is disabled for amplitude
    // only.
    m_delimiters->setEnabled(m_withTime->isChecked());
}

AsciiFormat AsciiFormatControls::format() const {
    AsciiFormat format;
    format.fileFormat =
        m_withTime->isChecked() ? AsciiFormat::kTimeAndAmplitude : AsciiFormat::kAmplitudeOnly;
    // The buttons share a parent and so are mutually exclusive, leaving at most one checked. If
    // none is checked, delimiterChoice keeps the AsciiFormat default.
    for (size_t i = 0; i < m_delimiterButtons.size(); ++i) {
        if (m_delimiterButtons[i]->isChecked()) {
            format.delimiterChoice = static_cast<int>(i);
        }
    }
    format.raw = m_raw->isChecked();
    return format;
}

AsciiTraceFormatDialog::AsciiTraceFormatDialog(QWidget* parent)
    : QDialog(parent), m_controls(new AsciiFormatControls(AsciiFormat::load(kTraceSection), this)) {
    setWindowTitle("ASCII Trace Format");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(buttons);
}

bool AsciiTraceFormatDialog::choose(AsciiFormat& format) {
    // Cancel leaves the caller's format untouched and saves nothing.
    if (exec() != QDialog::Accepted) {
        return false;
    }
    format = m_controls->format();
    // The format is stored only after OK, so the next dialog opens with this choice.
    format.save(kTraceSection);
    return true;
}

}  // namespace corvix
