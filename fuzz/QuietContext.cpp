// SPDX-License-Identifier: MIT
#include "QuietContext.h"

#include <cstdio>

#include "shell/AppContext.h"
#include "shell/ConsoleUserInterface.h"
#include "shell/MemoryProfile.h"

namespace corvix::fuzz {

void installQuietContext() {
    // If /dev/null cannot be opened, messages go to stderr instead.
    static std::FILE* nowhere = std::fopen("/dev/null", "w");
    static ConsoleUserInterface quiet(nowhere ? nowhere : stderr);
    static MemoryProfile settings;
    // The objects are function statics, so the pointers given to appContext stay valid for the
    // process; a second call only reassigns the same objects.
    appContext().ui = &quiet;
    appContext().profile = &settings;
}

}  // namespace corvix::fuzz
