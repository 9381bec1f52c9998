// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// Every text the program shows. Texts the instrument program numbers keep that number;
// the others are numbered from 30000 up in the order they were added.
enum class StringId : int {
    VireonDso = 105,
    CannotImportEmptyArray = 10107,
    ErrorReadingFile = 10108,
    FirmwareUpdateWizard = 10109,

    CannotExportEmptyArray = 30000,
    ErrorWritingExportFile = 30001,
    ErrorWritingLog = 30002,
    HexAsciiCorrupted = 30003,
    ImportFlashLogEntry = 30004,
    AboutCaption = 30005,
    WhatsNewCaption = 30006,
    ProgressCancel = 30007,
    GpibProcAddressFailed = 30008,
    GpibLibraryCaption = 30009,
    SerialRxOverrun = 30010,
    SerialCommError = 30011,
};

// The text of id; an id without a text gives an empty string rather than a crash.
const char* text(StringId id);

// printf-style formatting into a string of any length; the format is checked at compile time
// where it is a literal.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvix
