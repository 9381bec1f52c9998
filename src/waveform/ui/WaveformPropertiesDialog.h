// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

namespace corvix {

// "Waveform Properties": a trace's descriptor as text in a read-only box.
class WaveformPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    WaveformPropertiesDialog(const QString& descriptor, QWidget* parent);
};

}  // namespace corvix
