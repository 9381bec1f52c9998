// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvix {

// A newer-generation drive as "DIR? DISK,<letter>,INFOS" describes it:
// "Local","<file system>","<label>",<free>,<size>,"<access>".
struct DriveInformation {
    int driveType = 0;  // DriveType; 0 when the reply was not understood
    std::string volumeLabel;
    uint64_t freeBytes = 0;
    uint64_t sizeBytes = 0;
    std::string accessText;

    // A reply that does not follow the form gives drive type 0 and nothing else.
    static DriveInformation parse(std::string_view reply);
};

}  // namespace corvix
