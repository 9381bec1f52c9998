// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

// Every text the program shows. Texts the instrument program numbers keep that number;
// the others are numbered from 30000 up, a block of numbers per subsystem.
enum class StringId : int {
    // The numbers are explicit, so the order of the lines does not matter. Two names given one
    // number would be one StringId value, and text() could not tell them apart.
    VireonDso = 105,
    ScopeNotResponding = 110,
    NoDevicesFound = 111,
    NoDataReadFromDevice = 120,
    FileSizeSilly = 172,
    PanelSizeSilly = 173,
    InvalidWaveformHeader = 174,
    CouldNotLockMemory = 175,
    TraceSizeSilly = 176,
    WaveformHexCorrupted = 177,
    // Only the value counts, not the position: 121 to 126 are listed after the 17x numbers and
    // still keep their own values.
    TracesNotADirectory = 121,
    CannotCreateTracesDirectory = 122,
    CouldNotGetTrace = 123,
    OnlySendToMemories = 124,
    SendTraceFailed = 125,
    CouldNotReadTraceFromDisk = 126,
    CannotCreateAsciiFile = 179,
    CannotOpenTemplate = 181,
    // The 10xxx numbers are still below 30000, so by the numbering rule they are kept from the
    // instrument program.
    ScopeAcceptedTraceBusy = 10097,
    SelectDestinationPath = 10100,
    SelectSourcePath = 10101,
    CannotImportEmptyArray = 10107,
    ErrorReadingFile = 10108,
    FirmwareUpdateWizard = 10109,
    FileSizeZero = 10180,

    // This block starts at 30100 although the 30000 block is listed after it; a new text in this
    // block takes a free number after 30122.
    DeviceSearchAborted = 30100,
    Rs232FindNote = 30101,
    ConnectionOk = 30102,
    CannotCommunicate = 30103,
    NoDeviceSelected = 30104,
    WelcomeText = 30105,
    AddDeviceQuestion = 30106,
    AlignFrontPanel = 30107,
    CannotOpenFile = 30108,
    DeviceDidNotAnswer = 30109,
    LinkOperationFailed = 30110,
    UseSilentDevice = 30111,
    LinkFailedBecause = 30112,
    HostNotFound = 30113,
    ConnectionRefused = 30114,
    NoAnswerToConnect = 30115,
    ConnectFailed = 30116,
    NoSerialDevice = 30117,
    SerialPermission = 30118,
    SerialInUse = 30119,
    SerialOpenFailed = 30120,
    GpibLibraryMissing = 30121,
    WaitingForInstrument = 30122,
    // The 30000 block runs to 30011, which leaves 30012 to 30099 unused before the 30100 block.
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

    // A three-entry block from 31200; 31203 and up are free.
    TemplateDamaged = 31200,
    ErrorWritingAsciiFile = 31201,
    InvalidElementType = 31202,

    // Terminal texts run from 31600 to 31608. The terminal's button, title and file filter texts
    // are in a second block at 32000.
    TerminalOutputFull = 31600,
    TerminalOutputInClipboard = 31601,
    ValueOutOfRange = 31602,
    RedirectionWithoutFile = 31603,
    TerminalBanner = 31604,
    TerminalTitle = 31605,
    TerminalTitleAutoRefreshOff = 31606,
    TranscriptWriteFailed = 31607,
    RedirectedFileEmpty = 31608,

    TerminalMacroButton = 32000,
    TerminalSaveOutputTitle = 32001,
    TerminalTranscriptFilter = 32002,
    TerminalTranscriptName = 32003,

    // Blocks need not appear in numeric order: the 31800 block is listed after the 32000 block.
    DisplayCapture58xxUnsupported = 31800,
    CouldNotReadDisplayImage = 31801,
    DisplayCaptureAborted = 31802,
    CorruptedCompressedBmp = 31803,
    TooManyColors = 31804,
    CannotCropInvalidArea = 31805,
    ProgressCaption = 31806,
    ReadingDisplayImage = 31807,
    UnsupportedCompressedBmp = 31808,

    // 32200 to 32210 without gaps. RemoveAllAnnotations stands alone at 32600, below.
    AnnotationTooLarge = 32200,
    TooManyAnnotations = 32201,
    AutoRefreshNote = 32202,
    DisplayFileWriteFailed = 32203,
    DisplayFileNotBitmap = 32204,
    DisplayImageEmpty = 32205,
    ScreenPictureNotPlain = 32206,
    ScreenPictureSizeSilly = 32207,
    ScreenPictureCutShort = 32208,
    ScreenPictureFormats = 32209,
    ScreenPicturePngFailed = 32210,
    RemoveAllAnnotations = 32600,

    // Trace reading, sending and conversion texts, 32400 to 32415 without gaps.
    ReadingTraceData = 32400,
    ReadingTraceDataSerial = 32401,
    SendingTrace = 32402,
    SendingTraceSerial = 32403,
    ConvertingWaveform = 32404,
    ConvertingWaveformFile = 32405,
    TraceFileFilter = 32406,
    TextFileFilter = 32407,
    TraceReadFailedNamed = 32408,
    TraceSendStepFailed = 32409,
    ReplyHoldsNul = 32410,
    ReplyTooLong = 32411,
    PreambleOutOfRange = 32412,
    ReplyBrokeOff = 32413,
    TraceEmpty = 32414,
    PreambleMissing = 32415,

    // No number above 32701 appears in this list, so a new block can take any range from 32800 up
    // without clashing.
    TerminalConnectionLost = 32700,
    TerminalConnectionBack = 32701,
};

// The text of id; an id without a text gives an empty string rather than a crash.
const char* text(StringId id);

// printf-style formatting into a string of any length; the format is checked at compile time
// where it is a literal.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvix
