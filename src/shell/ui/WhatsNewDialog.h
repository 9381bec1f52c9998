// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

namespace corvix {

// "What's New in this version of Corvix?": the changes of the recent versions.
class WhatsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatsNewDialog(QWidget* parent = nullptr);
};

}  // namespace corvix
