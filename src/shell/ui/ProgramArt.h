// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace corvix {

// The program's own pictures, drawn rather than shipped: the splash window and the icon.
class ProgramArt {
public:
    static QPixmap splash();
    static QIcon icon();
};

}  // namespace corvix
