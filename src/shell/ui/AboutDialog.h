// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

namespace corvix {

// "About Corvix": the program's name and version, the maker's address and web site.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace corvix
