// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "terminal/SerialPollValues.h"

namespace corvix {

// "Serial Poll": the five values of a serial poll, each in hex and in binary.
class SerialPollDialog : public QDialog {
    Q_OBJECT

public:
    SerialPollDialog(QWidget* parent, const SerialPollValues& values);
};

}  // namespace corvix
