// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// The program's error log, Corvix.TXT in the user data folder: one line per entry, ended by
// CR LF; the file only grows. Background failures the person is not shown go here.
std::string errorLogPath();

// Appends text as one entry. A log that cannot be opened is passed over silently; a write
// that fails shows a message and the entry is lost.
void logError(const std::string& text);

}  // namespace corvix
