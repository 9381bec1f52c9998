// SPDX-License-Identifier: MIT
#include "shell/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace corvix {

namespace {

// One row of the lookup table pairs an id with the literal text shown for it. The texts are string
// literals, so the pointers that text() returns stay valid for the whole run and no caller frees
// them.
struct Entry {
    // text() compares ids with ==, so the rows need not be in any order of id.
    StringId id;
    const char* text;
};

// Many texts are printf formats with %s, %d, %c or %zu conversions, meant to go through formatText
// with arguments of those exact types. For example, a %zu needs a size_t and a %s a C string, and
// a mismatch is not caught at compile time. The %% in TerminalOutputFull becomes a single percent
// sign only after formatting; shown raw, it keeps both signs. text() stops at the first row with a
// matching id, so a repeated id would hide its later text, while different ids may share the same
// text.
constexpr Entry kStrings[] = {
    {StringId::VireonDso, "Vireon DSO"},
    {StringId::PanelsDirectoryCannotBeCreated, "Panels directory cannot be created"},
    {StringId::CouldNotGetPanel, "Could not get panel from scope"},
    {StringId::SendPanelFailed, "Attempt to send panel failed\n(or scope rejected panel)"},
    {StringId::CouldNotReadPanelFromDisk, "Could not read panel from disk"},
    {StringId::ConfirmDeletePanel,
     "Are you sure that you wish to delete\nthe selected panel file?"},
    {StringId::CouldNotDeletePanel,
     "Could not delete the selected panel file\n(is drive write-protected?)"},
    {StringId::CouldNotRenamePanel,
     "Could not rename the selected panel file\n(is drive write-protected?)"},
    {StringId::ReadingPanel, "Reading panel..."},
    {StringId::SendingPanel, "Sending panel..."},
    {StringId::ScopeAcceptedPanelBusy,
     "The scope accepted the panel but is not currently\nresponding to remote control.\nIf the "
     "scope is currently configured to perform lengthy\nprocessing then this is normal. Simply "
     "wait for it to complete."},
    {StringId::ReadingPanelSerial,
     "Reading panel...\n\n(The progress will not be shown; just wait !)"},
    {StringId::SendingPanelSerial,
     "Sending panel...\n\n(The progress will not be shown; just wait !)"},
    {StringId::PanelFileExists,
     "A panel file named %s already exists\nChoose another name, or delete that file first"},
    {StringId::PanelNameNotPlain, "A panel name cannot be empty or contain '/'"},
    {StringId::PanelFileFilterClassic, "Panel Files (*.pnl)|*.pnl||"},
    {StringId::PanelFileFilterNewer, "Panel Files (*.vss)|*.vss||"},
    {StringId::AsciiPanelCaption, "ASCII Panel"},
    {StringId::AsciiPanelNoReply, "(no reply to %s)"},
    {StringId::CouldNotOpenPanelEditor, "Could not start a text editor for %s"},
    {StringId::ClassicPanelRefused,
     "%s is a classic instrument's panel (.pnl); this instrument takes only its own (.vss)"},
    {StringId::FileSizeSilly, "Could not read file, 'silly' file size received"},
    {StringId::PanelSizeSilly, "Could not read panel, 'silly' panel size received"},
    {StringId::InvalidWaveformHeader, "Invalid waveform header"},
    {StringId::CouldNotLockMemory, "Could not lock memory, Weird!"},
    {StringId::TracesNotADirectory, "Traces directory cannot be created"},
    {StringId::CannotCreateTracesDirectory, "Could not create 'Traces' Directory"},
    {StringId::CouldNotGetTrace, "Could not get trace from scope"},
    {StringId::OnlySendToMemories,
     "Can only send traces to M1..M4\nselect target trace then retry"},
    {StringId::SendTraceFailed, "Attempt to send trace failed\n(or scope rejected trace)"},
    {StringId::CouldNotReadTraceFromDisk, "Could not read trace from disk"},
    {StringId::ScopeAcceptedTraceBusy,
     "The scope accepted the trace but is not currently\nresponding to remote control.\nIf the "
     "scope is currently configured to perform lengthy\nprocessing then this is normal. Simply "
     "wait for it to complete."},
    {StringId::SelectDestinationPath, "Select destination path"},
    {StringId::SelectSourcePath, "Select source path"},
    {StringId::ReadingTraceData, "Reading trace data..."},
    {StringId::ReadingTraceDataSerial,
     "Reading trace data...\n\n(The progress will not be shown; just wait !)"},
    {StringId::SendingTrace, "Sending trace..."},
    {StringId::SendingTraceSerial,
     "Sending trace...\n\n(The progress will not be shown; just wait !)"},
    {StringId::ConvertingWaveform, "Converting Waveform..."},
    {StringId::ConvertingWaveformFile, "Converting Waveform %s..."},
    {StringId::TraceFileFilter, "Trace Files (*.trc)|*.trc||"},
    {StringId::TextFileFilter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {StringId::TraceReadFailedNamed, "Could not get trace %s from the instrument at %s"},
    {StringId::TraceSendStepFailed,
     "Sending the trace stopped at the step \"%s\" and the scope is not responding to remote "
     "control.\nNothing shows that the scope kept the trace."},
    {StringId::ReplyHoldsNul,
     "The reply holds a NUL byte after %d characters: it is binary data, printed as it came"},
    {StringId::ReplyTooLong,
     "The reply is longer than %d bytes: only its beginning is printed; binary transfers have "
     "commands of their own"},
    {StringId::PreambleOutOfRange,
     "The instrument's waveform preamble scales its samples beyond the range of a number; no "
     "text file was written"},
    {StringId::ReplyBrokeOff, "The reply broke off after %d bytes"},
    {StringId::TraceEmpty, "%s is empty: the instrument holds no trace there."},
    {StringId::PreambleMissing,
     "Could not get trace %s: the instrument at %s sent no waveform preamble that scales it"},
    {StringId::TraceSizeSilly, "Could not read trace, 'silly' trace size received"},
    {StringId::WaveformHexCorrupted, "Hex-ASCII waveform data was corrupted"},
    {StringId::CannotCreateAsciiFile, "Cannot create ASCII waveform file"},
    {StringId::CannotOpenTemplate,
     "Cannot open template file (%s)\nThis must reside in the same\ndirectory as the "
     "application"},
    {StringId::TemplateDamaged, "The waveform template file %s cannot be read:\n%s"},
    {StringId::ErrorWritingAsciiFile, "Error occured while writing ASCII waveform file %s"},
    {StringId::InvalidElementType, "Invalid WAVE ARRAY element type"},
    {StringId::FileSizeZero, "Could not read file, 0 byte size."},
    {StringId::NoDataReadFromDevice, "Could not create file, no data read from device"},
    {StringId::ScopeNotResponding,
     "Scope is not responding to remote control\nIf the remote port and/or address has "
     "changed\nuse the 'Scope Finder' to locate it and try again"},
    {StringId::NoDevicesFound,
     "No devices found\nCheck cable connections and try again\nEnsure that any RS232 devices "
     "are configured\nfor 19,200 baud, 8 bits, no parity."},
    {StringId::DeviceSearchAborted, "Device search aborted by user !"},
    {StringId::Rs232FindNote,
     "Note for RS232 users:\nThe 'Find' feature will find ONLY RS232 devices that are "
     "configured for 19200 baud, no parity, 8 data bits, and one stop bit. Devices that use "
     "other communication settings can be added manually using 'Add Device'."},
    {StringId::ConnectionOk, "Connection to device is OK"},
    {StringId::CannotCommunicate,
     "Cannot communicate with device\nCheck cables and device address"},
    {StringId::DeviceDidNotAnswer, "The instrument at %s did not answer"},
    {StringId::LinkFailedBecause, "%s failed on %s: %s"},
    {StringId::HostNotFound, "the host %s was not found"},
    {StringId::ConnectionRefused, "the connection was refused: nothing at %s listens on port %d"},
    {StringId::NoAnswerToConnect, "%s did not answer the connection within %d s"},
    {StringId::ConnectFailed, "could not connect to %s: %s"},
    {StringId::NoSerialDevice, "there is no serial device %s"},
    {StringId::SerialPermission,
     "permission to use %s is denied: it belongs to the group \"%s\"; add yourself to that "
     "group (usermod -aG %s USER) and log in again"},
    {StringId::SerialInUse, "%s is in use by another program"},
    {StringId::SerialOpenFailed, "%s cannot be opened: %s"},
    {StringId::GpibLibraryMissing,
     "the GPIB library \"%s\" could not be loaded (%s); name the right one in the settings, "
     "section \"GPIB\", value \"Library\""},
    {StringId::UseSilentDevice,
     "The instrument at %s did not answer.\nMake it the active device all the same?"},
    {StringId::LinkOperationFailed, "%s failed (status 0x%04X, error %d) on %s"},
    {StringId::WaitingForInstrument, "Waiting for the instrument..."},
    {StringId::ExecutionErrorReported, "The instrument reported execution error %d: %s."},
    {StringId::CommandErrorReported, "The instrument reported command error %d: %s."},
    {StringId::UnknownErrorCode, "a code this program does not know"},
    {StringId::ExrNotAllowedNow, "the command is not allowed in the instrument's present state"},
    {StringId::ExrSetupForbids, "the instrument's present set-up does not allow it"},
    {StringId::ExrOptionMissing, "it needs an option the instrument does not have"},
    {StringId::ExrValueRefused, "a value was out of range or not accepted"},
    {StringId::ExrNotImplemented, "the instrument does not implement it"},
    {StringId::ExrMediumAbsent, "the storage medium is not present"},
    {StringId::ExrMediumProtected, "the storage medium is write protected"},
    {StringId::ExrMediumDamaged, "the storage medium is damaged"},
    {StringId::CmrUnknownCommand, "the instrument does not know the command"},
    {StringId::CmrHeaderNotAllowed, "the command's header is not allowed there"},
    {StringId::CmrBadNumber, "a number could not be read"},
    {StringId::CmrUnknownKeyword, "a keyword is not known"},
    {StringId::CmrBadString, "a quoted text is malformed"},
    {StringId::CmrMissingArgument, "an argument is missing or there are too many"},
    {StringId::CmrBlockExpected, "a binary block was expected"},
    {StringId::CmrBadBlockCount, "the block's byte count is wrong"},
    {StringId::CmrBlockEndedEarly, "the block ended early"},
    {StringId::CmrBadHexData, "the hexadecimal data is malformed"},
    {StringId::CmrMessageTooLong, "the message is too long"},
    {StringId::NoDeviceSelected,
     "No device is selected, use 'Add' or 'Find' to add to the device list."},
    {StringId::WelcomeText,
     "Since this is the first time that you have run this application would you like to search "
     "for a scope attached via GPIB or RS232?"},
    {StringId::AddDeviceQuestion, "How is the Instrument connected to the PC?"},
    {StringId::AlignFrontPanel, "Do you want the front panel to be aligned with the display ?"},
    {StringId::CannotOpenFile, "Cannot open %s\nThe file no longer exists or no window reads it."},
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
    {StringId::TerminalOutputFull,
     "Terminal output window is full; %d lines (~1 million bytes).\n\nPress 'Yes' to move it "
     "into the clipboard.\nPress 'No' to clear the top 50%% and continue."},
    {StringId::TerminalOutputInClipboard,
     "Clipboard holds now the Terminal output window text.\nPaste it somewhere, then press O.K. "
     "to continue."},
    {StringId::ValueOutOfRange, "Please enter an integer between %d and %d."},
    {StringId::RedirectionWithoutFile,
     "A file name must follow '%c'.\nThe command before it was not sent."},
    {StringId::TerminalBanner, "Vireon Corvix\r\n"},
    {StringId::TerminalTitle, "Terminal"},
    {StringId::TerminalConnectionLost, "--- connection lost: %s ---\r\n"},
    {StringId::TerminalConnectionBack, "--- connected again ---\r\n"},
    {StringId::TerminalTitleAutoRefreshOff, "Terminal - Auto-refresh OFF !"},
    {StringId::TranscriptWriteFailed, "Could not write the terminal output to file %s"},
    {StringId::RedirectedFileEmpty, "File %s is empty\nThe command before it was not sent."},
    {StringId::TerminalMacroButton, "Macro %d"},
    {StringId::TerminalSaveOutputTitle, "Save Terminal Output"},
    {StringId::TerminalTranscriptFilter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {StringId::TerminalTranscriptName, "Terminal.txt"},
    {StringId::DisplayCapture58xxUnsupported,
     "Display capture is not currently supported for 58xx series scopes."},
    {StringId::CouldNotReadDisplayImage, "Could not read scope display image"},
    {StringId::DisplayCaptureAborted, "Display image capture aborted at user's request"},
    {StringId::CorruptedCompressedBmp, "Corrupted compressed BMP image\nNo 'End of Bitmap' tag"},
    {StringId::TooManyColors, "FancyInvertPalette: Too Many Colors..."},
    {StringId::CannotCropInvalidArea, "Cannot crop, invalid area"},
    {StringId::ProgressCaption, "Progress"},
    {StringId::ReadingDisplayImage, "Reading display image..."},
    {StringId::UnsupportedCompressedBmp,
     "Corrupted compressed BMP image\nThe header does not describe an 8-bit picture of a "
     "sensible size"},
    {StringId::AnnotationTooLarge,
     "Text too large to fit in the display.\nDescrease the font size, or the text length !"},
    {StringId::TooManyAnnotations, "Too many labels !\nMaximum allowed is %d"},
    {StringId::AutoRefreshNote,
     "Note that auto-refresh is not recommended when using an RS232 link to the Instrument, or "
     "when the DSO is a member of the 57xx family."},
    {StringId::DisplayFileWriteFailed, "Cannot write %s: %s"},
    {StringId::DisplayFileNotBitmap, "%s is not a screen picture the display window can show"},
    {StringId::DisplayImageEmpty, "There is no screen picture yet: refresh the display first"},
    {StringId::ScreenPictureNotPlain,
     "the screen picture is not an uncompressed 1-bit or 8-bit bitmap"},
    {StringId::ScreenPictureSizeSilly,
     "the screen picture's size, %d x %d pixels, is not a sensible one"},
    {StringId::ScreenPictureCutShort, "the screen picture is cut short: %zu of its %zu bytes"},
    {StringId::ScreenPictureFormats, "pictures are written as .bmp or .png"},
    {StringId::ScreenPicturePngFailed, "the picture could not be compressed to PNG"},
    {StringId::RemoveAllAnnotations, "Remove all the labels from this display picture?"},
    {StringId::SnapshotDocument,
     "\nSnapshot\nSnapshot\n\n\nRODodidada.Document\nRODodidada Document"},
    {StringId::SnapshotPropertiesCommand, "Display parameter properties dialog"},
    {StringId::SnapshotRecomputeCommand, "Recompute this parameter's value"},
    {StringId::SnapshotAddCommand, "Add a parameter to the list"},
    {StringId::SnapshotRemoveCommand, "Remove a parameter from the list"},
    {StringId::SnapshotRefreshCommand, "Refresh the list and evaluate every parameter again"},
    {StringId::SnapshotNotOurs,
     "%s is not a parameter snapshot database: %s\nIt was left as it is."},
    {StringId::SnapshotColumnMissing, "its table %s has no column %s"},
    {StringId::SnapshotCannotOpen, "The parameter snapshot database %s cannot be opened: %s"},
    {StringId::SnapshotLocked,
     "The parameter snapshot database %s is in use by another program (%s).\nNothing was "
     "changed; try again once that program is done with it."},
    {StringId::SnapshotReadOnly,
     "The parameter snapshot database %s may only be read: the change was not made."},
    {StringId::SnapshotCannotWrite,
     "The parameter snapshot database %s cannot be written (%s): the change was not made."},
    {StringId::SnapshotCannotCreate, "The parameter snapshot database %s cannot be made: %s"},
    {StringId::SnapshotDatabaseFailed,
     "The parameter snapshot database %s could not be read or changed: %s"},
    {StringId::SnapshotDelete, "Delete"},
    {StringId::SnapshotAllSelectedParameters, "all selected parameters."},
    {StringId::SnapshotSelectedParameters, "selected parameters"},
    {StringId::SnapshotAreYouSure, "Are you sure?"},
    {StringId::SnapshotNoSuchParameter, "The snapshot database defines no parameter named %s"},
    {StringId::SnapshotNoSuchResult, "The snapshot database holds no result numbered %s"},
    {StringId::SnapshotTooManySources, "%s takes %d source(s), not %d"},
    {StringId::FormatCardQuestion,
     "Are you sure you want to format your %s ?\n\nThis will delete all data stored on it !"},
    {StringId::FormatFloppyDensity,
     "Do you want to format your %s\nin HIGH Density (1.44M) or LOW Density (720k)?\n\nThis will "
     "delete all data stored on it !\n\nPress cancel to abort"},
    {StringId::FormatDriveKind,
     "Do you want to format your %s\nusing QUICK format (fast) or FULL Format (slow)?\n\nThis will "
     "delete all data stored on it !\n\nPress cancel to abort"},
    {StringId::FormatWriteProtected, "Format cannot be performed\n%s is write protected."},
    {StringId::FormatNotPresent, "Format cannot be performed\n%s not present."},
    {StringId::FormatDamaged, "Format cannot be performed\n%s is damaged."},
    {StringId::FormatError, "Format cannot be performed\n%s error exr=%d"},
    {StringId::CannotAccessMediaData, "Error cannot access media data !"},
    {StringId::BytesFromScope, " bytes will be transfered from the scope.\nPlease be patient !"},
    {StringId::FileTransferProgress, "Corvix File transfer progress"},
    {StringId::CannotOpenFileForCopy, "Error: cannot open file\n%s"},
    {StringId::DeleteFilesQuestion, "Are you sure you want to delete %d files?"},
    {StringId::SelectDsoFilesFirst, "You should first select the DSO file(s) to be transfered !"},
    {StringId::CannotOpenDestination, "Error: cannot open file\n%s"},
    {StringId::NoMassStorage, "No mass storage devices available on this DSO."},
    {StringId::ErrorReadingLocalFile,
     "Error occured while reading file %s\nFile probably does not exist\nerror = %d\nNote that "
     "directories cannot be dropped..."},
    {StringId::MediumProperties, "Read/Write: %s\nFree space %s\nSize: %s"},
    {StringId::PleaseWait, "Please wait !"},
    {StringId::AreYouSure, "Are you sure ?"},
    {StringId::FilesNotDeleted, "File(s) can not be deleted. Protected ?"},
    {StringId::DirectoryNotEmpty, "The directory %c:%s is not empty.\nYou must empty it first."},
    {StringId::TargetWriteProtected, "Target media is write protected.\n\nTransfer aborted."},
    {StringId::TargetNotInserted, "Target media not inserted.\n\nTransfer aborted."},
    {StringId::FileDoesNotFit,
     "File %s\nFile size is %s\nRemaining space on %s: %s\n\nTransfer aborted."},
    {StringId::ConfirmFileReplace, "Confirm File Replace"},
    {StringId::TransferFileFailed, "TRANSFER_FILE failed for file:\n\n%s"},
    {StringId::FileException, "Error: exception #%d on file\n%s"},
    {StringId::DeleteFileQuestion, "Delete File %s ?"},
    {StringId::FileTooLarge, "%s\nFile too large !"},
    {StringId::UnsafeRemoteName,
     "The instrument lists a file named \"%s\". A name with a path separator, \"..\", a drive "
     "prefix or a control character could write outside the chosen folder, so this file is not "
     "copied."},
    {StringId::PropertiesCaption, "%s properties:"},
    {StringId::BatteryStatus, "\nBattery status: "},
    {StringId::ReplaceQuestion,
     "%s already exists on the instrument.\n\nExisting file: %s bytes, %s\nNew file: %s bytes, "
     "%s\n\nReplace it?"},
    {StringId::YesButton, "Yes"},
    {StringId::YesToAllButton, "Yes to all"},
    {StringId::NoButton, "No"},
    {StringId::CancelButton, "Cancel"},
    {StringId::QuickFormatButton, "QUICK Format"},
    {StringId::FullFormatButton, "FULL Format"},
    {StringId::HighDensityButton, "HIGH Density"},
    {StringId::LowDensityButton, "LOW Density"},
    {StringId::SentUnderShortName, "%s was sent as %s: this instrument takes 8.3 names."},
    {StringId::NoShortNameLeft, "No free 8.3 name is left in this directory for %s."},
    {StringId::SubdirectoryPrompt, "\nEnter a name for the directory you want to add under\n%c:%s"},
    {StringId::NovaOnly,
     "Directories can be created and deleted on newer-generation instruments only."},
    {StringId::FetchFailed, "Failed to get file from scope"},
    {StringId::CannotFormatMedium,
     "%s cannot be formatted from the PC: use the instrument's own menu."},
    {StringId::LocalReplaceQuestion,
     "%s already exists.\n\nExisting file: %s bytes, %s\nFile from the instrument: %s bytes, "
     "%s\n\nReplace it?"},
    {StringId::BadDirectoryName,
     "\"%s\" cannot be a directory name: it must not be empty or hold a path separator, a quote, "
     "\"..\" or a control character."},
};

}  // namespace

// Finds the text by a linear scan of kStrings, comparing ids one row at a time. Each call can cost
// a pass over the whole table, with no index or cache.
const char* text(StringId id) {
    for (const Entry& entry : kStrings) {
        // The first matching row wins.
        if (entry.id == id) {
            return entry.text;
        }
    }
    // An id with no row gives an empty string rather than nullptr, so the result can always go
    // into a std::string or be used as a format. Passed through formatText, it yields an empty
    // result.
    return "";
}

// Formats like vsnprintf into a std::string sized exactly for the output, in two passes: one
// measures and one writes. The format must match the arguments just as for printf, and the texts
// from text() are the usual formats.
std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes the va_list it is given, and a consumed va_list may not be read
    // again. The measuring pass therefore runs on a copy, and the writing pass runs on the
    // original.
    va_list copy;
    va_copy(copy, args);
    // With a null buffer and size 0, vsnprintf writes nothing and returns the number of characters
    // the output would have, not counting the terminating NUL. On an encoding error it returns a
    // negative number.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    // Each va_copy needs its own va_end, done here as soon as the copy is used up.
    va_end(copy);
    std::string result;
    // A negative length (a formatting error) and a zero length (an empty format, or one whose
    // conversions all print nothing) both leave result empty, and no buffer is allocated.
    if (length > 0) {
        // One extra byte holds the NUL that vsnprintf always writes. For "Macro %d" with 3, the
        // length is 7 and the buffer 8, so the whole output fits and nothing is cut off.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        // The same format and arguments run again on the original list, this time into the
        // measured buffer.
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        // Assigning by length leaves the terminating NUL out of the string, while a NUL that a %c
        // with 0 puts inside the output is counted in length and kept.
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    // args is ended only after both passes, pairing the va_start above.
    va_end(args);
    return result;
}

}  // namespace corvix
