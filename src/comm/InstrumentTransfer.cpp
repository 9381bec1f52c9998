// SPDX-License-Identifier: MIT
#include "comm/InstrumentTransfer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string_view>

#include "comm/CommandFormat.h"
#include "comm/Crc32.h"
#include "comm/DefiniteLengthBlock.h"
#include "comm/DeviceLink.h"
#include "comm/HexAscii.h"
#include "comm/LinkSettingsGuard.h"
#include "comm/LinkWait.h"
#include "comm/TransferLimits.h"
#include "massstorage/DsoMedium.h"
#include "shell/AppContext.h"
#include "shell/BusyOperation.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr float kFileTimeout = 30.0f;
constexpr float kFloppyTimeout = 100.0f;
constexpr float kWaveformTimeout = 100.0f;
constexpr float kClearTimeout = 0.1f;
constexpr float kFlashPollTimeout = 1.0f;
constexpr int kFlashFirstStep = 2;
constexpr int kFlashLastStep = 99;
constexpr size_t kChunkSize = 4096;
constexpr long kChecksumLength = 8;
constexpr int kDeleteReplyCapacity = 255;
// Lengths must match first, then each byte is compared after tolower: "Data.TRC" matches
// "DATA.trc", but "DATA.TRC " does not.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// What the instrument may send; its own block form reaches 999,999,999 bytes.
constexpr long kMaxFileContent = transferlimit::kFileContent;
// ReadPanel measures a panel's block plus its one-byte terminator against this limit.
constexpr long kPanelLimit = transferlimit::kPanelWithTerminator;
// The file and firmware writes frame what their block form can carry.
constexpr long kMaxWrittenContent = 999999999;
// Short status replies such as "EXR 0" or "1" fit well within this capacity.
constexpr int kShortReplyCapacity = 79;
constexpr int kInspectReplyCapacity = 80;

// Trace names a classic instrument delivers.
constexpr const char* kClassicTraces[] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4", "MC",
                                          "MD", "TA", "TB", "TC", "TD", "EA", "EB", "FE", "FF"};
// Another maker's instrument names its traces its own way; the trace list offers these.
constexpr const char* kOtherMakerTraces[] = {"CH1",   "CH2",   "CH3",  "CH4",  "MATH1", "MATH2",
                                             "MATH3", "MATH4", "REF1", "REF2", "REF3",  "REF4"};
constexpr const char* kOtherMakerModelPrefix = "TDS";
constexpr const char* kFixedNewerTraces[] = {"MC", "MD", "TA", "TB", "TC", "TD"};

void show(StringId id) {
    ui().showMessage(text(id), MessageIcon::Warning);
}

// A binary block is whole when the byte after it, its message terminator, is the last of the
// reply: a block that declares fewer bytes than the instrument sends would otherwise be taken
// as the trace.
bool endsReply(DeviceLink& link, uint8_t terminator) {
    int word = 0, error = 0, count = 0;
    link.GetStatus(word, error, count);
    // A terminator that is not a line feed, or one read while the end bit is still clear, means
    // the instrument had more to send than the block declared.
    return terminator == '\n' && (word & status::kEnd) != 0;
}

std::string upper(std::string_view value) {
    std::string result(value);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "0", or "EXR 0" while the instrument writes command headers.
bool isZeroReply(std::string_view reply, std::string_view header) {
    // Only the start of the reply is compared, so a trailing line end does not matter: "0\n" and
    // "EXR 0\n" both count as no error.
    return startsWith(reply, "0") || startsWith(reply, std::string(header) + " 0");
}

// Accepts letters followed by 1..count without a leading zero. With count 4, "C3" passes and "C5"
// and "C03" fail. "C12" is stopped once the running number reaches 12, and the number > count test
// also keeps a long digit run from overflowing.
bool isNumberedName(std::string_view name, std::string_view letters, int count) {
    if (!startsWith(name, letters) || name.size() == letters.size()) {
        return false;
    }
    int number = 0;
    for (char c : name.substr(letters.size())) {
        if (c < '0' || c > '9' || number > count) {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= count && name[letters.size()] != '0';
}

template <size_t N>
bool isListed(const std::string& name, const char* const (&names)[N]) {
    // The comparison is case-sensitive, so callers pass an upper-cased name.
    return std::find_if(std::begin(names), std::end(names),
                        [&](const char* entry) { return name == entry; }) != std::end(names);
}

// The chunked part of a block: the block's header has gone out, the bytes follow in pieces
// that each must leave whole.
bool writeChunks(DeviceLink& link, const uint8_t* bytes, size_t length) {
    // With length 10000, the chunks are 4096, 4096 and 1808 bytes. Each chunk is judged by the
    // byte count in the link status, not by the write's return value.
    for (size_t done = 0; done < length; done += kChunkSize) {
        int chunk = static_cast<int>(std::min(kChunkSize, length - done));
        int status = 0;
        int error = 0;
        int count = 0;
        link.WriteBinaryNOEOI(bytes + done, chunk);
        link.GetStatus(status, error, count);
        if (count != chunk) {
            return false;
        }
    }
    return true;
}

// Sizes the caller's array for a reply whose size has already been checked; memory that
// cannot be had is a refusal, not a crash.
bool resizeFor(std::vector<uint8_t>& array, long size, bool showErrors) {
    // A failed resize leaves the array's size as it was, so readGrowing and readScreen can still
    // trim it to the bytes already read.
    try {
        array.resize(static_cast<size_t>(size));
        return true;
    } catch (const std::bad_alloc&) {
        if (showErrors) {
            show(StringId::CouldNotLockMemory);
        }
        return false;
    }
}

}  // namespace

// A named step of a sequence run by runSteps; failure becomes m_resultText when run returns false.
struct InstrumentTransfer::Step {
    const char* failure;  // the result text when this step fails
    std::function<bool()> run;
};

bool InstrumentTransfer::ReadRemoteFile(std::vector<uint8_t>& content, const std::string& disk,
                                        const std::string& file) {
    // The content is cleared first, so every early return leaves it empty.
    content.clear();
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    m_link.SetTimeout(kFileTimeout);
    m_link.Init();
    m_link.WaitForOPC();
    // The header mode is saved before CHDR OFF, because the block must arrive without a command
    // header in front of it.
    settings.saveHeaderMode();
    m_link.WriteString(
        formatCommand("CHDR OFF;TRANSFER_FILE? DISK,%s,FILE,'%s'", disk.c_str(), file.c_str()));
    long count = 0;
    if (!m_link.ReadDefiniteLengthHeader(count)) {
        m_link.DeviceClear();
        return false;
    }
    // count 8 holds exactly a checksum and is reported as an empty file; counts 1..7 cannot even
    // hold one. The bytes are drained before the device clear.
    if (count <= kChecksumLength) {
        // Such a block holds no content, only a part of a checksum.
        uint8_t rest[kChecksumLength];
        if (count > 0) {
            m_link.ReadBinary(rest, static_cast<int>(count));
        }
        m_link.DeviceClear();
        show(count == kChecksumLength ? StringId::FileSizeZero : StringId::FileSizeSilly);
        return false;
    }
    // The content is the block minus the trailing checksum: a block of 1032 bytes gives 1024 bytes
    // of file.
    long length = count - kChecksumLength;
    if (length > kMaxFileContent) {
        m_link.DeviceClear();
        show(StringId::FileSizeSilly);
        return false;
    }
    // The checksum and the message terminator follow the content.
    uint8_t checksum[kChecksumLength + 1] = {};
    // Nine bytes are requested, the checksum and its terminator, but eight are enough; the
    // terminator may not have been counted.
    bool complete = readGrowing(content, length, true) &&
                    m_link.ReadBinary(checksum, kChecksumLength + 1) >= kChecksumLength;
    std::string expected = Crc32::text(Crc32::of(content.data(), content.size()));
    std::string received(reinterpret_cast<const char*>(checksum), kChecksumLength);
    if (!complete) {
        m_link.DeviceClear();
    }
    // Both checksums are upper-cased, so hex digits in either case compare equal. A mismatch still
    // empties the content, but needs no device clear because the whole reply was read.
    if (!complete || upper(received) != upper(expected)) {
        content.clear();
        return false;
    }
    return true;
}

bool InstrumentTransfer::WriteRemoteFile(const std::vector<uint8_t>& content,
                                         const std::string& disk, const std::string& file) {
    // The nine-digit length field must hold the content plus the eight checksum bytes.
    if (content.size() > static_cast<size_t>(kMaxWrittenContent - kChecksumLength)) {
        return false;
    }
    m_link.Init();
    uint32_t crc = Crc32::of(content.data(), content.size());
    // A pending execution error would otherwise be taken for this write's.
    m_link.WriteString("EXR?");
    m_link.ReadReply(kShortReplyCapacity);
    // The declared length covers the checksum sent after the content: 1000 bytes of content go out
    // as "#9000001008".
    long count = static_cast<long>(content.size()) + kChecksumLength;
    // The header goes without end-of-message, so the header, the chunks and the checksum form one
    // message. The WriteString of the checksum ends it.
    if (!m_link.WriteStringNOEOI(formatCommand("TRANSFER_FILE DISK,%s,FILE,'%s',#9%09ld",
                                               disk.c_str(), file.c_str(), count)) ||
        !sendInChunks(content)) {
        return false;
    }
    m_link.WriteString(Crc32::text(crc));

    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    // Any case of "flpy" selects the longer timeout.
    m_link.SetTimeout(upper(disk) == "FLPY" ? kFloppyTimeout : kFileTimeout);
    // The timeout is restored before EXR? is asked, so the check runs under the caller's timeout;
    // a write is only good when it completed and the register reads zero.
    bool completed = m_link.WaitForOPC() != 0;
    settings.restoreAll();
    return completed && queryIsZero("EXR?");
}

// Returns 0 when there was nothing to delete or the file is no longer listed, -1 when the file is
// still listed and no execution error is recorded, and otherwise the error's code.
int InstrumentTransfer::DeleteRemoteFile(DsoMedium& directory, const std::string& file) {
    const std::string disk = directory.diskName();
    if (disk.empty() || file.empty()) {
        return 0;
    }
    // The leading EXR? empties the error register in the same message, so a later error belongs to
    // this delete.
    m_link.WriteString("EXR?;DELETE_FILE DISK," + disk + ",FILE,'" +
                       directory.remoteFileName(file) + "'");
    m_link.ReadReply(kDeleteReplyCapacity);
    // The directory is listed again and checked for the name, ignoring case; a file that no longer
    // appears counts as deleted.
    directory.ListDirectory(directory.currentDirectory, nullptr, kListFiles, m_link.GetTimeout());
    const bool listed = std::any_of(
        directory.entries.begin(), directory.entries.end(),
        [&](const DsoFileEntry& entry) { return sameNameIgnoringCase(entry.name, file); });
    if (!listed) {
        return 0;
    }
    m_link.WriteString("EXR?");
    const InstrumentError error = InstrumentError::fromReply(
        InstrumentError::Register::Execution, m_link.ReadReply(kDeleteReplyCapacity));
    return error.none() ? -1 : error.code();
}

bool InstrumentTransfer::WriteFlashImage(const std::vector<uint8_t>& image,
                                         ProgressWindow* progress) {
    WaitCursor waitCursor(ui());
    // The same nine-digit framing limit as for files, including the eight checksum bytes.
    if (image.size() > static_cast<size_t>(kMaxWrittenContent - kChecksumLength)) {
        return false;
    }
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    uint32_t crc = Crc32::of(image.data(), image.size());
    // The trigger is stopped before the header mode is saved and the image is sent.
    m_link.WriteString("TRMD STOP");
    settings.saveHeaderMode();
    long count = static_cast<long>(image.size()) + kChecksumLength;
    // The image is framed like a file write, as a definite-length block followed by its CRC-32
    // text, sent as one message.
    if (!m_link.WriteStringNOEOI(formatCommand("CHDR OFF;$$SY_FLASH BOTH,#9%09ld", count))) {
        return false;
    }
    if (progress) {
        progress->setPos(1);
    }
    if (!sendInChunks(image)) {
        return false;
    }
    m_link.WriteString(Crc32::text(crc));

    // Programming takes a while; the instrument answers "1" once the new image is in place.
    m_link.SetTimeout(kFlashPollTimeout);
    bool succeeded = false;
    // Polls steps 2 to 99, so at most 98 times. Each poll waits a second and then reads with a
    // one-second timeout, so a silent instrument is given up on after roughly 98 to 196 seconds.
    for (int step = kFlashFirstStep; step <= kFlashLastStep && !succeeded; ++step) {
        if (progress) {
            progress->setPos(step);
        }
        // Any outcome other than Ready, such as the wait being cut short, ends polling and reports
        // failure.
        if (LinkWait::pause(std::chrono::seconds(1)) != WaitOutcome::Ready) {
            break;
        }
        // An empty reply from a timed-out read keeps the loop going; only a reply that starts with
        // "1" ends it with success.
        succeeded = startsWith(m_link.ReadReply(kShortReplyCapacity), "1");
    }
    return succeeded;
}

bool InstrumentTransfer::ReadPanel(std::vector<uint8_t>& panel) {
    panel.clear();
    m_link.Init();
    LinkSettingsGuard settings(m_link);
    settings.saveHeaderMode();
    settings.saveByteOrder();
    // CORD HI sets the byte order of the block; both settings were saved first so they can be put
    // back.
    m_link.WriteString("CHDR OFF;CORD HI");
    m_link.WriteString("PNSU?");
    long count = 0;
    if (!m_link.ReadDefiniteLengthHeader(count)) {
        return false;
    }
    // A declared size of 0 or less is rejected, as is one whose block plus terminator passes
    // kPanelLimit.
    if (count <= 0 || count + 1 > kPanelLimit) {
        show(StringId::PanelSizeSilly);
        return false;
    }
    long total = count + 1;  // the block and its message terminator
    m_link.AnnounceTransfer(static_cast<int>(total));
    if (!readGrowing(panel, total, true)) {
        panel.clear();
        m_link.DeviceClear();
        return false;
    }
    // Only the block is kept; the last byte read was its message terminator.
    panel.pop_back();
    return true;
}

bool InstrumentTransfer::WritePanel(const std::vector<uint8_t>& panel) {
    m_link.Init();
    if (!m_link.WaitForOPC()) {
        return false;
    }
    m_link.Remote();
    m_link.WriteString("EXR?");
    m_link.ReadReply(kShortReplyCapacity);

    // A panel saved with its "#9" header has that header skipped, because WriteDefiniteLengthBlock
    // frames the data again.
    size_t skip = panel.size() >= kBlockHeaderSize && panel[0] == '#' && panel[1] == '9'
                      ? kBlockHeaderSize
                      : 0;
    long length = static_cast<long>(panel.size() - skip);
    // The announced size is clamped to int; the block length itself stays a long.
    m_link.AnnounceTransfer(static_cast<int>(std::min<long>(length, INT32_MAX)));
    if (!m_link.WriteDefiniteLengthBlock("PNSU ", panel.data() + skip, length)) {
        m_link.DeviceClear();
        return false;
    }
    return queryIsZero("EXR?");
}

// Returns the value after the first colon, with blanks and one closing quote removed. A reply such
// as "...COUNT : 1002  \"\n" gives "1002", and a reply without a colon gives an empty text.
std::string InstrumentTransfer::InspectTrace(const std::string& trace, const std::string& item) {
    std::string reply;
    {
        // The guard's scope covers only the query and its reply; parsing needs no link.
        LinkSettingsGuard settings(m_link);
        settings.saveHeaderMode();
        m_link.WriteString(formatCommand("CHDR OFF;%s:INSPECT? '%s'", trace.c_str(), item.c_str()));
        reply = m_link.ReadReply(kInspectReplyCapacity);
    }
    size_t colon = reply.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    std::string value = reply.substr(colon + 1);
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!value.empty() && isBlank(value.back())) {
        value.pop_back();
    }
    // Trailing blanks come off first so the closing quote is the last character; blanks in front
    // of the quote then go in the next loop.
    if (!value.empty() && value.back() == '"') {
        value.pop_back();
    }
    size_t first = 0;
    while (first < value.size() && isBlank(value[first])) {
        ++first;
    }
    while (value.size() > first && isBlank(value.back())) {
        value.pop_back();
    }
    return value.substr(first);
}

long InstrumentTransfer::WaveArrayCount(const std::string& trace) {
    // An empty or non-numeric value gives 0, since strtol parses nothing.
    return std::strtol(InspectTrace(trace, "WAVE_ARRAY_COUNT").c_str(), nullptr, 10);
}

bool InstrumentTransfer::IsValidTraceName(const std::string& trace) const {
    std::string name = upper(trace);
    const IdentificationRecord& ident = m_link.ident;
    // The other maker's model prefix is checked before the family, so those instruments get their
    // own list whatever family they report.
    if (startsWith(ident.model, kOtherMakerModelPrefix)) {
        return isListed(name, kOtherMakerTraces);
    }
    if (ident.modelFamily == kFamilyClassic) {
        return isListed(name, kClassicTraces);
    }
    // Newer instruments are checked by count: with 4 channels, "c3" becomes "C3" and passes, while
    // "C5" fails unless it is listed.
    return isNumberedName(name, "C", ident.channelCount) ||
           isNumberedName(name, "M", kReadableMemories) ||
           isNumberedName(name, "F", ident.functionCount) || isListed(name, kFixedNewerTraces);
}

std::string InstrumentTransfer::emptyTraceText(const std::string& trace) {
    return formatText(text(StringId::TraceEmpty), trace.c_str());
}

bool InstrumentTransfer::ReadWaveform(const std::string& trace, std::vector<uint8_t>& waveform,
                                      const std::string& block, bool wordData, int sparsing,
                                      int points, int firstPoint, int segment, bool showErrors) {
    waveform.clear();
    // Cleared at the start, so a caller can tell an empty trace from any other failure by this
    // flag.
    m_traceWasEmpty = false;
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    // An unknown trace name fails before anything is sent, and no message is shown.
    if (!IsValidTraceName(trace)) {
        return false;
    }
    // Only a result of exactly 1 selects binary; any other value reads hex text.
    bool binary = m_link.CanSendBinary() == 1;
    m_link.Init();
    settings.saveHeaderMode();
    settings.saveByteOrder();
    // DEF9 asks for a definite-length block with a nine-digit length, in words or bytes as
    // requested.
    m_link.WriteString(std::string("CHDR OFF;CORD HI;CFMT DEF9,") + (wordData ? "WORD," : "BYTE,") +
                       (binary ? "BIN" : "HEX"));
    m_link.WriteString(
        formatCommand("WFSU SP,%d,NP,%d,FP,%d,SN,%d", sparsing, points, firstPoint, segment));
    m_link.WriteString(formatCommand("%s:WF? %s", trace.c_str(), block.c_str()));

    m_link.SetTimeout(kWaveformTimeout);
    // The reply starts with the block's name; one extra byte is read past it, so for "DAT1" five
    // bytes are read and the first four compared.
    std::vector<uint8_t> name(block.size() + 1);
    int read = m_link.ReadBinary(name.data(), static_cast<int>(name.size()));
    // The long waveform timeout covers only the wait for the reply's first bytes.
    settings.restoreTimeout();
    if (read < static_cast<int>(block.size()) ||
        std::memcmp(name.data(), block.data(), block.size()) != 0) {
        if (showErrors) {
            show(StringId::InvalidWaveformHeader);
        }
        return false;
    }
    long count = 0;
    if (!m_link.ReadDefiniteLengthHeader(count)) {
        return false;
    }
    // A declared size of 0 stays 0; any other gets one more byte for the message terminator, so
    // 1000 becomes 1001.
    long total = count == 0 ? 0 : count + 1;  // the block and its message terminator
    m_link.AnnounceTransfer(static_cast<int>(std::min<long>(total, INT32_MAX)));
    // Hex text carries each byte as two characters.
    const long largest = binary ? transferlimit::kTraceBytes : 2 * transferlimit::kTraceBytes;
    if (total == 0 || count > largest) {
        // An empty block is how the instrument answers for a memory that holds nothing.
        m_traceWasEmpty = total == 0;
        if (showErrors && m_traceWasEmpty) {
            ui().showMessage(emptyTraceText(trace), MessageIcon::Warning);
        } else if (showErrors) {
            show(StringId::TraceSizeSilly);
        }
        return false;
    }
    if (!readGrowing(waveform, total, showErrors) ||
        (binary && !endsReply(m_link, waveform.back()))) {
        waveform.clear();
        // A short timeout keeps the device clear from waiting out the long one.
        m_link.SetTimeout(kClearTimeout);
        m_link.DeviceClear();
        return false;
    }
    if (!binary) {
        // A text link ends the reply with a two-character line end; its second character
        // would otherwise stand in front of the next reply.
        m_link.SetTimeout(kClearTimeout);
        uint8_t lineEnd = 0;
        m_link.ReadBinary(&lineEnd, 1);
    }
    settings.restoreAll();
    // Removes the terminator; for hex, this is the first character of the two-character line end.
    waveform.pop_back();
    if (binary) {
        return true;
    }
    std::string_view hex(reinterpret_cast<const char*>(waveform.data()), waveform.size());
    std::vector<uint8_t> decoded;
    if (!HexAsciiToBinary(hex, decoded)) {
        waveform.clear();
        if (showErrors) {
            show(StringId::WaveformHexCorrupted);
        }
        return false;
    }
    waveform = std::move(decoded);
    return true;
}

bool InstrumentTransfer::WriteWaveform(const std::string& destination,
                                       const std::vector<uint8_t>& waveform) {
    // Preset so that a throw inside a step leaves the result text as "Unhandled".
    m_resultText = "Unhandled";
    m_instrumentError = {};
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    long framed = 0;
    // A waveform saved with its block header is sent without it, because a fresh header is framed
    // for whatever is actually sent.
    bool prefixed = parseBlockHeader(waveform.data(), waveform.size(), framed);
    size_t skip = prefixed ? kBlockHeaderSize : 0;
    bool binary = m_link.CanSendBinary() == 1;
    std::string hex;
    if (!binary) {
        try {
            // Each header byte became two hex characters, so twice the header size is dropped from
            // the front.
            hex = BinaryToHexAscii(waveform.data(), waveform.size()).substr(2 * skip);
        } catch (const std::bad_alloc&) {
            show(StringId::WaveformHexCorrupted);
            m_resultText = "BinaryToHexAscii";
            return false;
        }
    }
    const uint8_t* payload =
        binary ? waveform.data() + skip : reinterpret_cast<const uint8_t*>(hex.data());
    long length = static_cast<long>(binary ? waveform.size() - skip : hex.size());

    std::string reply;
    auto readReply = [&] {
        // The buffer is zeroed, so reply holds at most 79 characters and stops at the first NUL.
        char buffer[kShortReplyCapacity + 1] = {};
        bool read = m_link.ReadString(buffer, kShortReplyCapacity) != 0;
        reply = buffer;
        return read;
    };
    // The steps run in this order and stop at the first that fails, whose name becomes
    // m_resultText. The closing EXR? and CMR? checks record the instrument's error when a register
    // is not zero.
    return runSteps({
        {"Init", [&] { return m_link.Init() != 0; }},
        {"WaitForOPC", [&] { return m_link.WaitForOPC() != 0; }},
        {"Remote", [&] { return m_link.Remote() != 0; }},
        {"Write EXR?;CMR?",
         [&] {
             m_link.AnnounceTransfer(static_cast<int>(std::min<long>(length, INT32_MAX)));
             return m_link.WriteString("EXR?;CMR?") != 0;
         }},
        {"Read EXR?;CMR?", readReply},
        {"Read EXR?;CMR? buf size", [&] { return reply.size() > 2; }},
        {"WriteStringNOEOI",
         [&] {
             std::string header = blockHeaderText(length);
             // An empty header means the length cannot be framed; the length must also fit the int
             // that WriteBinary takes.
             return !header.empty() && length <= INT32_MAX &&
                    m_link.WriteStringNOEOI(destination + ":WF ALL," + header) != 0;
         }},
        {"WriteBinary",
         [&] {
             if (m_link.WriteBinary(payload, static_cast<int>(length))) {
                 return true;
             }
             // The caller's timeout is put back before the device clear, so the clear does not
             // wait under a changed timeout.
             settings.restoreTimeout();
             m_link.DeviceClear();
             return false;
         }},
        {"Write EXR?", [&] { return m_link.WriteString("EXR?") != 0; }},
        {"Read EXR?", readReply},
        {"Unhandled", [&] { return noErrorIn(InstrumentError::Register::Execution, reply); }},
        {"Write CMR?", [&] { return m_link.WriteString("CMR?") != 0; }},
        {"Read CMR?", readReply},
        {"CMR 0", [&] { return noErrorIn(InstrumentError::Register::Command, reply); }},
    });
}

bool InstrumentTransfer::runSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (!step.run()) {
            // The failing step's name is the result; after a full run it is "ok".
            m_resultText = step.failure;
            return false;
        }
    }
    m_resultText = "ok";
    return true;
}

bool InstrumentTransfer::sendInChunks(const std::vector<uint8_t>& content) {
    if (writeChunks(m_link, content.data(), content.size())) {
        return true;
    }
    // A chunk that left short breaks the message, so the device is cleared to drop what it holds.
    m_link.DeviceClear();
    return false;
}

bool InstrumentTransfer::readGrowing(std::vector<uint8_t>& array, long length, bool showErrors) {
    // The caller's callback is replaced for the read and put back afterwards; the wrapper captures
    // locals by reference, so it must not outlive this call.
    const ProgressCallback caller = m_link.progressCallback();
    long total = 0;
    // Each piece reports progress from its own start.
    if (caller) {
        m_link.SetProgressCallback([&caller, &total](int done, int all) {
            // When all is -1, done counts only within the current piece, so the bytes of earlier
            // pieces are added to report progress through the whole reply.
            return caller(
                all == -1 ? static_cast<int>(std::min<long>(total + done, INT32_MAX)) : done, all);
        });
    }
    while (total < length) {
        // The array grows one piece at a time, so memory follows the data that actually arrives
        // rather than the declared size.
        const long piece = std::min(length - total, transferlimit::kGrowthStep);
        if (!resizeFor(array, total + piece, showErrors)) {
            break;
        }
        const int count = m_link.ReadBinary(array.data() + total, static_cast<int>(piece));
        total += std::max(count, 0);
        int word = 0;
        int error = 0;
        int moved = 0;
        m_link.GetStatus(word, error, moved);
        // A short read or the end bit stops the loop; with total below length, the result is
        // false.
        if (count != piece || (word & status::kEnd) != 0) {
            break;
        }
    }
    m_link.SetProgressCallback(caller);
    // Trims the array to the bytes received, so a failed resize or short read never leaves
    // unfilled bytes.
    array.resize(static_cast<size_t>(total));
    return total == length;
}

bool InstrumentTransfer::noErrorIn(InstrumentError::Register which, const std::string& reply) {
    if (isZeroReply(reply, which == InstrumentError::Register::Execution ? "EXR" : "CMR")) {
        return true;
    }
    // The error is recorded only on a non-zero reply, for the caller to read.
    m_instrumentError = InstrumentError::fromReply(which, reply);
    return false;
}

bool InstrumentTransfer::queryIsZero(const char* query) {
    m_link.WriteString(query);
    std::string header(query);
    // "EXR?" becomes "EXR", the header the reply carries when headers are on.
    header.pop_back();  // the reply's header is the query without its '?'
    return isZeroReply(m_link.ReadReply(kShortReplyCapacity), header);
}

}  // namespace corvix

namespace corvix {

namespace {

constexpr int kHardCopySetupCapacity = 511;
constexpr int kSavedStateCapacity = 1023;
constexpr int kFlagCapacity = 31;
// 16 characters of name and one line feed; a longer reply is not taken as an area name.
constexpr size_t kLongestAreaReply = 17;   // "VBS GridAreaOnly" and its line feed
constexpr size_t kScriptHeaderLength = 4;  // "VBS "
constexpr int kScreenReadBlock = static_cast<int>(transferlimit::kScreenReadBlock);
// An instrument that keeps sending is cut off rather than allowed to exhaust memory.
constexpr size_t kLargestScreenImage = transferlimit::kScreenImage;
constexpr float kScreenCancelTimeout = 0.1f;

// Where the print goes, by the link's bus kind; GPIB for every kind not listed.
struct PrintPort {
    int busKind;
    const char* clause;
    float timeout;
};
// Each bus kind gets its own port clause and timeout; RS-232 waits only one second.
constexpr PrintPort kPrintPorts[] = {
    {kBusRs232, ";HCSU PORT,RS;SCDP", 1.0f},
    {kBusNetwork, ";HCSU PORT,NET;SCDP", 30.0f},
};
constexpr PrintPort kGpibPrintPort = {kBusGpib0, ";HCSU PORT,GPIB;SCDP", 30.0f};
// Indexed by the caller's background: 0 leaves it alone, 1 black, 2 white; other values add
// nothing.
constexpr const char* kBackgroundClauses[] = {"", "HCSU BCKG,BLACK;", "HCSU BCKG,WHITE;"};

// The 57xx and 58xx know neither the screen saver nor the compressed device.
bool isLimitedHardCopyModel(const std::string& model) {
    return startsWith(model, "57") || startsWith(model, "58");
}

const PrintPort& printPortFor(int busKind) {
    for (const PrintPort& port : kPrintPorts) {
        if (port.busKind == busKind) {
            return port;
        }
    }
    return kGpibPrintPort;
}

// A reply sent back as a command goes without its terminator.
std::string withoutTerminator(std::string reply) {
    // Every trailing byte at or below a space goes, so "DISP OFF\r\n" is sent back as "DISP OFF".
    while (!reply.empty() && static_cast<unsigned char>(reply.back()) <= ' ') {
        reply.pop_back();
    }
    return reply;
}

void sendBack(DeviceLink& link, const std::string& reply) {
    std::string command = withoutTerminator(reply);
    // An empty reply sends nothing, leaving the instrument's setting as it is.
    if (!command.empty()) {
        link.WriteString(command);
    }
}

bool readFlag(DeviceLink& link, const char* query) {
    link.WriteString(query);
    // A reply containing "-1" reads as true; anything else, including no reply, reads as false.
    return link.ReadReply(kFlagCapacity).find("-1") != std::string::npos;
}

// How many bytes a screen print may run to once its bitmap header has arrived: the size the
// header declares, with one read block of slack for instruments that pad their prints. A
// print that runs on past it is not a picture, and is not kept growing until the overall
// limit.
size_t screenAllowance(const std::vector<uint8_t>& image, size_t received) {
    constexpr size_t kSizeField = 2;
    // Only a reply starting with "BM" and holding the four size bytes is judged by its header;
    // anything else may run to the overall limit.
    if (received < kSizeField + 4 || image[0] != 'B' || image[1] != 'M') {
        return kLargestScreenImage;
    }
    // The size is little-endian at offset 2: bytes 36 00 0C 00 declare 786486 bytes.
    const size_t declared = static_cast<size_t>(image[kSizeField]) |
                            static_cast<size_t>(image[kSizeField + 1]) << 8 |
                            static_cast<size_t>(image[kSizeField + 2]) << 16 |
                            static_cast<size_t>(image[kSizeField + 3]) << 24;
    if (declared == 0) {
        return kLargestScreenImage;  // a header that leaves its size open
    }
    return std::min(kLargestScreenImage, declared + kScreenReadBlock);
}

}  // namespace

struct InstrumentTransfer::HardCopyOptions {
    bool usePrintPalette = false;
    std::string area;  // empty: the grid-only flag is the saved one
    bool gridAreaOnly = false;
};

// Compressed BMP is probed by asking for it and reading back whether the instrument kept it; the
// saved setup is then sent back.
bool InstrumentTransfer::SupportsCompressedBmp() {
    if (isLimitedHardCopyModel(m_link.ident.model)) {
        return false;
    }
    LinkSettingsGuard settings(m_link);
    settings.saveHeaderMode();
    // CHDR SHORT makes the reply carry its command header, so it can later be sent back as a
    // command.
    m_link.WriteString("CHDR SHORT;HCSU?");
    const std::string setup = m_link.ReadReply(kHardCopySetupCapacity);
    m_link.WriteString("CHDR OFF;HCSU DEV,BMPCOMP;HCSU?");
    const std::string probe = m_link.ReadReply(kHardCopySetupCapacity);
    sendBack(m_link, setup);
    return probe.find("BMPCOMP") != std::string::npos;
}

bool InstrumentTransfer::CaptureScreen(std::vector<uint8_t>& image, const std::string& deviceSetup,
                                       int background, const ProgressCallback& cancelQuery) {
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    image.clear();
    m_link.Init();
    if (!isLimitedHardCopyModel(m_link.ident.model)) {
        wakeScreen();
    }
    // A cancel before the person's settings are known leaves the instrument as it was.
    settings.saveHeaderMode();
    // A cancel this early returns before any setting is changed.
    if (BusyOperation::cancelled()) {
        return false;
    }
    m_link.WriteString("CHDR SHORT;HCSU?");
    const std::string hardCopySetup = m_link.ReadReply(kSavedStateCapacity);
    if (BusyOperation::cancelled()) {
        return false;
    }
    std::optional<HardCopyOptions> options;
    if (m_link.ident.modelFamily == kFamilyNewer) {
        // Only the newer family has its palette and area overridden and later restored.
        options = neutraliseHardCopyOptions();
    }
    m_link.WriteString("DISP?");
    const std::string displayState = m_link.ReadReply(kSavedStateCapacity);
    // A display that was off is switched on for the print, and its saved state is sent back
    // afterwards.
    const bool displayWasOff = displayState.find("OFF") != std::string::npos;
    if (displayWasOff) {
        m_link.WriteString("DISP ON");
    }

    const PrintPort& port = printPortFor(m_link.busKind);
    const char* backgroundClause =
        background >= 0 && background <= 2 ? kBackgroundClauses[background] : "";
    m_link.SetTimeout(port.timeout);
    // One message sets the headers off, the background, the caller's device setup and the port,
    // and starts the print.
    m_link.WriteString(std::string("CHDR OFF;") + backgroundClause + deviceSetup + port.clause);
    readScreen(image, cancelQuery);

    // The hard-copy setup, the script options, the timeout and the other settings go back before
    // the display is switched off again.
    sendBack(m_link, hardCopySetup);
    if (options) {
        restoreHardCopyOptions(*options);
    }
    settings.restoreTimeout();
    settings.restoreAll();
    if (displayWasOff) {
        sendBack(m_link, displayState);
    }
    return !image.empty();
}

// A blanked screen would print blank: the saver is switched off and on again around a
// "screen on".
void InstrumentTransfer::wakeScreen() {
    m_link.WriteString("SCSV?");
    if (m_link.ReadReply(kFlagCapacity).find("YES") != std::string::npos) {
        m_link.WriteString("SCSV NO;SCRN ON;SCSV YES");
    }
}

// The newer generation prints with its print palette and only part of the screen unless told
// otherwise; the person's choices are kept for restoreHardCopyOptions.
InstrumentTransfer::HardCopyOptions InstrumentTransfer::neutraliseHardCopyOptions() {
    HardCopyOptions saved;
    saved.usePrintPalette = readFlag(m_link, "vbs? 'return = app.HardCopy.UsePrintPalette'");
    m_link.WriteString("vbs? 'return = app.HardCopy.HardCopyArea'");
    std::string area = m_link.ReadReply(kFlagCapacity);
    // A reply such as "VBS DSOWindow\n" loses its line end and its "VBS " header, keeping
    // "DSOWindow".
    if (!area.empty() && area.size() <= kLongestAreaReply) {
        if (static_cast<unsigned char>(area.back()) <= ' ') {
            area.pop_back();
        }
        saved.area = area.size() > kScriptHeaderLength ? area.substr(kScriptHeaderLength) : "";
    }
    // Without an area name the grid-only flag is what must survive.
    if (saved.area.empty()) {
        saved.gridAreaOnly = readFlag(m_link, "vbs? 'return = app.HardCopy.GridAreaOnly'");
    }
    m_link.WriteString("vbs 'app.HardCopy.UsePrintPalette = 0'");
    // With a named area, the print is set to the instrument window; otherwise only the grid-only
    // flag is turned off.
    m_link.WriteString(saved.area.empty() ? "vbs 'app.HardCopy.GridAreaOnly = 0'"
                                          : "vbs 'app.HardCopy.HardCopyArea = \"DSOWindow\"'");
    return saved;
}

void InstrumentTransfer::restoreHardCopyOptions(const HardCopyOptions& options) {
    m_link.WriteString(
        formatCommand("vbs 'app.HardCopy.UsePrintPalette = %d'", options.usePrintPalette ? 1 : 0));
    if (options.area.empty()) {
        m_link.WriteString(
            formatCommand("vbs 'app.HardCopy.GridAreaOnly = %d'", options.gridAreaOnly ? 1 : 0));
    } else {
        m_link.WriteString(
            formatCommand("vbs 'app.HardCopy.HardCopyArea = \"%s\"'", options.area.c_str()));
    }
}

bool InstrumentTransfer::readScreen(std::vector<uint8_t>& image,
                                    const ProgressCallback& cancelQuery) {
    size_t total = 0;
    bool intact = true;
    for (;;) {
        // The next block must fit under the overall limit before the array grows, so the picture
        // is cut off at kLargestScreenImage.
        if (total + kScreenReadBlock > kLargestScreenImage ||
            !resizeFor(image, static_cast<long>(total + kScreenReadBlock), true)) {
            intact = false;
            break;
        }
        const int count = m_link.ReadBinary(image.data() + total, kScreenReadBlock);
        int word = 0;
        int error = 0;
        int moved = 0;
        m_link.GetStatus(word, error, moved);
        // A read that broke partway is never taken for a picture: what arrived of it is thrown
        // away. One that found nothing more (a time-out after a reply of exactly whole
        // blocks) ends the picture that arrived.
        if (count < 0 || (count > 0 && (word & status::kError) != 0)) {
            intact = false;
            break;
        }
        total += static_cast<size_t>(count);
        // Once a BMP header has arrived, a print that runs past its declared size plus one block
        // is abandoned.
        if (total > screenAllowance(image, total)) {
            intact = false;
            break;
        }
        // A short block or the end bit ends the picture.
        if (count != kScreenReadBlock || (word & status::kEnd) != 0) {
            break;
        }
    }
    // Anything cut off is thrown away and the device cleared, so the caller sees no image.
    if (!intact) {
        m_link.DeviceClear();
        total = 0;
    }
    // The cancel query is asked once, after reading; a cancel then discards the picture, even a
    // complete one.
    if (cancelQuery && cancelQuery(-1, -1) != 0) {
        m_link.SetTimeout(kScreenCancelTimeout);
        m_link.DeviceClear();
        intact = false;
        total = 0;
    }
    // The reply's last byte is its terminator, not part of the picture.
    image.resize(total > 0 ? total - 1 : 0);
    return intact;
}

}  // namespace corvix
