// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "waveform/AsciiFormat.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace corvix {

// The text form of a trace: amplitude only or time and amplitude, the delimiter (which only
// the time column needs) and raw ADC values. The conversion dialogs embed its controls too.
class AsciiFormatControls : public QWidget {
    Q_OBJECT

public:
    AsciiFormatControls(const AsciiFormat& format, QWidget* parent);
    AsciiFormat format() const;

private:
    void updateDelimiters();

    QRadioButton* m_withTime;
    QGroupBox* m_delimiters;
    std::array<QRadioButton*, 3> m_delimiterButtons{};
    QCheckBox* m_raw;
};

// "ASCII Trace Format", kept in the profile section "Trace".
class AsciiTraceFormatDialog : public QDialog {
    Q_OBJECT

public:
    explicit AsciiTraceFormatDialog(QWidget* parent);
    // Shows the dialog; on OK stores and returns true with the chosen format.
    bool choose(AsciiFormat& format);

private:
    AsciiFormatControls* m_controls;
};

}  // namespace corvix
