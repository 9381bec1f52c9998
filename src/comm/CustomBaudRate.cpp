// SPDX-License-Identifier: MIT
#include "comm/CustomBaudRate.h"

// The kernel's own terminal structure carries arbitrary speeds; it clashes with the C
// library's <termios.h>, so this file must not include that header.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace corvix {

bool setCustomBaudRate(int fd, int baudRate) {
    struct termios2 settings {};
    if (baudRate <= 0 || ::ioctl(fd, TCGETS2, &settings) != 0) {
        return false;
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = static_cast<speed_t>(baudRate);
    settings.c_ospeed = static_cast<speed_t>(baudRate);
    return ::ioctl(fd, TCSETS2, &settings) == 0;
}

}  // namespace corvix
