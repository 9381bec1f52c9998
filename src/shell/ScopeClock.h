// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>

namespace corvix {

class DeviceLink;

// Setting the instrument's clock from the PC's.
class ScopeClock {
public:
    // "DATE day,MON,year,hour,minute,second" for a local time.
    static std::string command(const std::tm& local);
    // Sends the PC's local time; no reply is read.
    static int set(DeviceLink& link);
};

}  // namespace corvix
