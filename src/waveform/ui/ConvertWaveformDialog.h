// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "waveform/AsciiFormat.h"

class QLineEdit;

namespace corvix {

class AsciiFormatControls;

// "Convert Vireon Binary Waveform to ASCII": one trace file into one text file, with the
// settings of the profile section "ConvertWaveform".
class ConvertWaveformDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConvertWaveformDialog(QWidget* parent);

    // The whole command: the dialog, then the conversion under a progress window.
    static void run(QWidget* owner);

    QLineEdit* sourceEdit() const { return m_source; }
    QLineEdit* destinationEdit() const { return m_destination; }

private:
    void browseSource();
    void browseDestination();
    void store();

    QLineEdit* m_source;
    QLineEdit* m_destination;
    AsciiFormatControls* m_format;
};

}  // namespace corvix
