// SPDX-License-Identifier: MIT
#include "shell/ScopeClock.h"

#include "comm/CommandFormat.h"
#include "comm/DeviceLink.h"

namespace corvix {

std::string ScopeClock::command(const std::tm& local) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // A month outside 0..11 falls back to JAN rather than reading past kMonths.
    int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    // tm_year counts from 1900 and tm_mon counts from 0, so tm_mon 2 prints MAR.
    return formatCommand("DATE %d,%s,%d,%d,%d,%d", local.tm_mday, kMonths[month],
                         local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

int ScopeClock::set(DeviceLink& link) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The result is WriteString's status, passed on unchanged.
    return link.WriteString(command(local));
}

}  // namespace corvix
