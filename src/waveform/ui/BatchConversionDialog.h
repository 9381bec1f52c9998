// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLineEdit;

namespace corvix {

class AsciiFormatControls;

// "Batch Waveform Conversion (Vireon Binary to ASCII)": every trace file of a folder into a
// text file of the same name with ".txt" appended, with the settings of the profile section
// "BatchConvertWaveform".
class BatchConversionDialog : public QDialog {
    Q_OBJECT

public:
    explicit BatchConversionDialog(QWidget* parent);

    // The whole command: the dialog, then the batch under a progress window.
    static void run(QWidget* owner);

    QLineEdit* sourceEdit() const { return m_source; }
    QLineEdit* destinationEdit() const { return m_destination; }

private:
    void browse(QLineEdit* edit, int titleId);
    void store();

    QLineEdit* m_source;
    QLineEdit* m_destination;
    AsciiFormatControls* m_format;
};

}  // namespace corvix
