// SPDX-License-Identifier: MIT
#include "shell/AppFlags.h"

namespace corvix {

AppFlags& appFlags() {
    static AppFlags flags;
    return flags;
}

}  // namespace corvix
