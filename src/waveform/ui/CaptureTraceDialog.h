// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

#include "waveform/CaptureSettings.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace corvix {

// "Capture Trace": each WFSU number with its "all" box (a checked box sends 0) and Byte or
// Word. It opens short, without the numbers; "Advanced>>" shows them.
class CaptureTraceDialog : public QDialog {
    Q_OBJECT

public:
    CaptureTraceDialog(const CaptureSettings& settings, QWidget* parent);
    CaptureSettings settings() const;

private:
    void toggleAdvanced();

    std::array<QCheckBox*, 4> m_allBoxes{};
    std::array<QSpinBox*, 4> m_numbers{};
    QWidget* m_advanced;
    QPushButton* m_advancedButton;
    QRadioButton* m_word;
};

}  // namespace corvix
