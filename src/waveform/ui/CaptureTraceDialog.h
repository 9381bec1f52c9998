// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace corvix {

// What a trace read asks the instrument for: its WFSU values and the element size.
struct CaptureSettings {
    int sparsing = 0;
    int points = 0;
    int firstPoint = 0;
    int segment = 0;
    bool wordData = false;
};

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
