// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvix {

// What a medium says of itself: "OK" or "NONE", read/write ("RW", "WP", "No media"), free
// space and size; the classic memory card also names its battery.
struct MediumStatus {
    std::string statusText;
    std::string accessText;
    uint64_t freeBytes = 0;
    uint64_t sizeBytes = 0;
    std::string batteryText;

    // A classic presence reply ("FCRD OK,RW,<free>,<size>,<battery>"); null when it is under
    // ten characters long.
    static std::optional<MediumStatus> parseClassic(std::string_view reply, int kind);
    bool writeProtected() const;
    bool absent() const;
};

}  // namespace corvix
