// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "comm/LinkStatus.h"
#include "waveform/AsciiFormat.h"
#include "waveform/Waveform.h"

namespace corvix {

// Turning binary trace files on the PC into text, one file or a whole folder, without an
// instrument. The conversion windows and corvix-cli share these.

// Profile sections of the two conversions.
constexpr const char* kConvertSection = "ConvertWaveform";
constexpr const char* kBatchConvertSection = "BatchConvertWaveform";

// Where trace files are kept ("Traces") and where a batch writes by default ("ASCIITraces").
std::string defaultTracesFolder();
std::string defaultAsciiTracesFolder();

// Converts the first data array of the trace file source into the text file destination. A
// ".txt" source, a file that cannot be read, an empty file and a file that is not a waveform
// are skipped: only a read error and an output file that cannot be written show a message.
// progress hears the export and may end it early. True when destination was written.
bool convertWaveformFile(const std::string& source, const std::string& destination,
                         const AsciiFormat& format, const ProgressCallback& progress,
                         const std::string& templatePath = defaultTemplatePath());

// The destination of source in a batch: the file's whole name with ".txt" appended.
std::string batchDestination(const std::string& source, const std::string& destinationFolder);

// Converts every plain file of sourceFolder (sub-folders are left alone) into
// destinationFolder, which is created when missing. announce hears each file's name before
// its conversion. A file that cannot be converted never stops the batch. Returns the
// destinations written, in the order converted.
std::vector<std::string> convertWaveformFolder(
    const std::string& sourceFolder, const std::string& destinationFolder,
    const AsciiFormat& format, const ProgressCallback& progress,
    const std::function<void(const std::string& fileName)>& announce,
    const std::string& templatePath = defaultTemplatePath());

}  // namespace corvix
