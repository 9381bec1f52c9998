// SPDX-License-Identifier: MIT
#include "shell/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace corvix {

namespace {

struct Entry {
    StringId id;
    const char* text;
};

constexpr Entry kStrings[] = {
    {StringId::VireonDso, "Vireon DSO"},
    {StringId::CannotImportEmptyArray, "Cannot import data, empty array"},
    {StringId::ErrorReadingFile,
     "Error occured while reading file %s\nFile probably does not exist"},
    {StringId::FirmwareUpdateWizard, "Firmware Update Wizard"},
    {StringId::CannotExportEmptyArray, "Cannot export data, empty array"},
    {StringId::ErrorWritingExportFile, "ExportByteArray: Error occured while writing file"},
    {StringId::ErrorWritingLog, "logError() Error occured while writing file"},
    {StringId::HexAsciiCorrupted, "Hex-ASCII waveform data was corrupted"},
    {StringId::ImportFlashLogEntry, "Exception ImportFlashByteArray() file=%s error=%d"},
    {StringId::AboutCaption, "About Corvix"},
    {StringId::WhatsNewCaption, "What's New in this version of Corvix?"},
    {StringId::ProgressCancel, "Cancel"},
    {StringId::GpibProcAddressFailed, "One or more proc address calls failed\n"},
    {StringId::GpibLibraryCaption, "GPIB.DLL"},
    {StringId::SerialRxOverrun,
     "Serial Communications error, RX Overrun\nPossibly due to a serial connection not "
     "correctly\nwired for hardware handshaking, or a PC not capable\nof running at the "
     "selected baud rate."},
    {StringId::SerialCommError,
     "Serial Communications error\nPossibly due to a serial connection not correctly\nwired "
     "for hardware handshaking, or a PC not capable\nof running at the selected baud rate."},
};

}  // namespace

const char* text(StringId id) {
    for (const Entry& entry : kStrings) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return "";
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

}  // namespace corvix
