// SPDX-License-Identifier: MIT
#pragma once

#include "shell/AppContext.h"

namespace corvix {

// Fills the folders of the context from the desktop's standard locations: the user data
// folder, <system temp>/Corvix, the executable's folder and the installed data folder.
// Needs the QCoreApplication to exist.
class StandardFolders {
public:
    static void apply(AppContext& context);
};

}  // namespace corvix
