// SPDX-License-Identifier: MIT
#include "terminal/TerminalSession.h"

#include <fcntl.h>

#include <algorithm>
#include <climits>

#include "comm/DeviceLink.h"
#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/PosixFile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "terminal/MacroTable.h"
#include "terminal/OutputFormat.h"
#include "terminal/TerminalPanes.h"
#include "terminal/TerminalSettings.h"

namespace corvix {

namespace {

constexpr const char* kImageExtension = "img";
constexpr const char* kOpenImageFilter = "Image Files (*.img)|*.img|All Files(*.*)|*.*||";
constexpr const char* kSaveImageFilter = "Image Files (*.img)|*.img|All Files (*.*)|*.* ||";

// Keeps the busy flag set for the life of the object, so the poll timer cannot read between
// the parts of a redirected command, whichever way the line processing ends.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

// Sets the link's timeout and puts the previous one back, so the person's own timeout
// survives the terminal's short reads.
class TimeoutScope {
public:
    // The previous timeout is taken before the new one is set; the destructor puts it back even
    // when the read returns early.
    TimeoutScope(DeviceLink& link, float seconds) : m_link(link), m_previous(link.GetTimeout()) {
        m_link.SetTimeout(seconds);
    }
    ~TimeoutScope() { m_link.SetTimeout(m_previous); }
    TimeoutScope(const TimeoutScope&) = delete;
    TimeoutScope& operator=(const TimeoutScope&) = delete;

private:
    DeviceLink& m_link;
    float m_previous;
};

// Gathers the link's three status outputs into one value, read right after each transfer.
LinkStatus statusOf(DeviceLink& link) {
    LinkStatus status;
    link.GetStatus(status.status, status.error, status.count);
    return status;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The file name of a redirection: blanks are skipped, then it runs to the next blank or the
// end of the line. end receives the position of the character that ended it.
std::string fileNameAt(std::string_view line, size_t position, size_t& end) {
    // For "> screen.img" with position just after '>', the blank is skipped and end stops after
    // "screen.img", at the line's end or at the next blank.
    while (position < line.size() && isBlank(line[position])) {
        ++position;
    }
    end = position;
    while (end < line.size() && !isBlank(line[end])) {
        ++end;
    }
    return std::string(line.substr(position, end - position));
}

// The first maxLength bytes of line, without cutting a multi-byte character in two.
std::string_view cutLine(std::string_view line, size_t maxLength) {
    if (line.size() <= maxLength) {
        return line;
    }
    size_t length = maxLength;
    // UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them makes the cut fall
    // just before a lead byte. With maxLength 5 and a two-byte character at positions 4 and 5,
    // line[5] is a continuation byte, so length becomes 4 and only the first four bytes are kept.
    while (length > 0 && (static_cast<uint8_t>(line[length]) & 0xC0) == 0x80) {
        --length;
    }
    return line.substr(0, length);
}

bool isEmptyFile(const std::string& path) {
    FileInfo info;
    // A file whose size cannot be read is not called empty, so ImportByteArray gets to report the
    // problem itself.
    return getFileInfo(path, info) && info.size() == 0;
}

}  // namespace

TerminalSession::TerminalSession(TerminalPanes& panes, Options options)
    : m_panes(panes), m_options(options) {}

bool TerminalSession::sendTypedLine(DeviceLink& link, std::string_view line) {
    std::string remainder = processCommandLine(link, cutLine(line, kMaxLineLength));
    bool written = link.WriteString(remainder) != 0;
    noteConnection(link, written, "write", false);
    // Carries out the redirections while the line is processed and writes only the text after the
    // last one as an ordinary command. Its outcome feeds the connection state with timeouts
    // counted as failures. The line is first cut to kMaxLineLength bytes.
    return written;
}

std::string TerminalSession::processCommandLine(DeviceLink& link, std::string_view line) {
    // Set for the whole line, so pollOnce does not read the reply meant for a redirected command.
    BusyScope busy(m_busy);
    std::string gathered;
    int singleQuotes = 0;
    int doubleQuotes = 0;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The counts include the current character. A '<' or '>' after an odd number of either
        // quote is inside a string and goes into the command, like the '>' in :DISP:TEXT "a>b".
        singleQuotes += c == '\'';
        doubleQuotes += c == '"';
        bool outsideQuotes = singleQuotes % 2 == 0 && doubleQuotes % 2 == 0;
        if (outsideQuotes && (c == '<' || c == '>')) {
            size_t end = 0;
            std::string path = fileNameAt(line, i + 1, end);
            // The text gathered so far is the command for this file, and clearing it starts the
            // next command after the file name. "TRFL? > a.img" calls redirect with "TRFL? " and
            // "a.img" and returns "".
            redirect(link, c, gathered, path);
            gathered.clear();
            i = end + 1;  // the character that ended the file name is not part of the command
            continue;
        }
        gathered += c;
        ++i;
    }
    return gathered;
}

void TerminalSession::redirect(DeviceLink& link, char direction, const std::string& command,
                               const std::string& path) {
    // The gathered command is not sent, since the caller clears it either way.
    if (path.empty()) {
        ui().showMessage(formatText(text(StringId::RedirectionWithoutFile), direction),
                         MessageIcon::Warning);
        return;
    }
    if (direction == '<') {
        sendFile(link, command, path);
    } else {
        receiveFile(link, command, path);
    }
}

void TerminalSession::sendFile(DeviceLink& link, const std::string& command,
                               const std::string& path) {
    // The file is read before anything is sent: a command whose data cannot follow would
    // leave the instrument's message open and spoil the next command.
    if (isEmptyFile(path)) {
        ui().showMessage(formatText(text(StringId::RedirectedFileEmpty), path.c_str()),
                         MessageIcon::Warning);
        return;
    }
    std::vector<uint8_t> bytes;
    if (!ImportByteArray(path, &bytes, false, kImageExtension, kOpenImageFilter)) {
        return;  // the person was told why
    }
    // WriteBinary takes an int count, so a larger file is refused before the command goes out.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        ui().showMessage(formatText(text(StringId::ErrorReadingFile), path.c_str()),
                         MessageIcon::Error);
        return;
    }
    // The command goes without an end marker so the binary data follows in the same message.
    // Nothing more is written when the command fails.
    if (link.WriteStringNOEOI(command)) {
        link.WriteBinary(bytes.data(), static_cast<int>(bytes.size()));
    }
}

void TerminalSession::receiveFile(DeviceLink& link, const std::string& command,
                                  const std::string& path) {
    link.WriteString(command);
    std::vector<uint8_t> reply = readReply(link);
    // An empty reply saves no file.
    if (reply.empty()) {
        ui().showMessage(text(StringId::NoDataReadFromDevice), MessageIcon::Warning);
        return;
    }
    std::string folder;
    ExportByteArray(folder, path, &reply, false, kImageExtension, kSaveImageFilter, false);
}

std::vector<uint8_t> TerminalSession::readReply(DeviceLink& link) {
    // The wait cursor and the redirect timeout both hold for the whole reply and end on return.
    WaitCursor wait(ui());
    TimeoutScope timeout(link, kRedirectTimeout);
    std::vector<uint8_t> reply;
    uint8_t chunk[kRedirectChunk];
    for (;;) {
        // A reported count above the chunk size is clamped, so insert never reads past chunk.
        int count = std::min(link.ReadBinary(chunk, kRedirectChunk), kRedirectChunk);
        LinkStatus status = statusOf(link);
        if (count > 0) {
            reply.insert(reply.end(), chunk, chunk + count);
        }
        // The bytes of the last read are kept before stopping. The loop ends on no bytes, an error
        // flag, a zero count in the status, or the end flag.
        if (count < 1 || (status.status & status::kError) || status.count < 1 ||
            (status.status & status::kEnd)) {
            return reply;
        }
    }
}

bool TerminalSession::readIntoOutput(DeviceLink& link, float timeoutSeconds) {
    TimeoutScope timeout(link, timeoutSeconds);
    // One byte more than the read may fill and zero-filled, so the buffer stays terminated.
    char buffer[kReadCapacity + 1] = {};
    link.ReadStringToLF(buffer, kReadCapacity);
    LinkStatus status = statusOf(link);
    // status.count is the number of bytes read. An error or nothing read returns false, which is
    // what ends the drain loops.
    if ((status.status & status::kError) || status.count <= 0) {
        // silenceIsFine is true here: a read that times out means the instrument had nothing to
        // send, not a lost link.
        noteConnection(link, false, "read", true);
        return false;
    }
    noteConnection(link, true, "read", true);
    appendOutput(reinterpret_cast<const uint8_t*>(buffer),
                 static_cast<size_t>(std::min(status.count, kReadCapacity)));
    return true;
}

void TerminalSession::appendOutput(const uint8_t* bytes, size_t count) {
    // Pieces of one read's size keep each addition far below the limit, so making room once
    // per piece always leaves enough; 512 is a multiple of a hex line's 16 bytes.
    const bool hex = hexDisplay();
    for (size_t start = 0; start < count; start += kReadCapacity) {
        size_t length = std::min(count - start, static_cast<size_t>(kReadCapacity));
        // appendText updates m_endsWithReturn after each piece, so a '\r' ending one piece pairs
        // with a '\n' starting the next.
        appendText(hex ? formatHexDump(bytes + start, length)
                       : formatReceivedText(bytes + start, length, m_endsWithReturn));
    }
}

void TerminalSession::appendText(const std::string& text) {
    if (text.empty()) {
        return;
    }
    // Updated before the keepOutput check, so line ends stay right when the output is only
    // streamed and not kept.
    m_endsWithReturn = text.back() == '\r';
    if (m_options.keepOutput) {
        makeRoomFor(text.size());
        m_output += text;
    }
    m_panes.outputAppended(text);
}

void TerminalSession::makeRoomFor(size_t added) {
    // Room is made once the total would reach the limit, not only when it would pass it.
    if (m_output.size() + added < kOutputLimit) {
        return;
    }
    std::string question = formatText(text(StringId::TerminalOutputFull), outputLineCount());
    // Yes puts the whole output on the clipboard and empties it; No drops the older part and keeps
    // the rest.
    if (ui().ask(question, QuestionButtons::YesNo) == Answer::Yes) {
        m_panes.copyToClipboard(m_output);
        m_output.clear();
        m_panes.outputReplaced(m_output);
        ui().showMessage(text(StringId::TerminalOutputInClipboard), MessageIcon::Information);
        return;
    }
    dropTopHalf();
    m_panes.outputReplaced(m_output);
}

void TerminalSession::dropTopHalf() {
    // After kTrimLength characters are cut, the rest of the broken line goes too, so the output
    // begins at a line start. With no line feed left, everything is dropped.
    m_output.erase(0, std::min(kTrimLength, m_output.size()));
    size_t lineEnd = m_output.find('\n');
    m_output.erase(0, lineEnd == std::string::npos ? m_output.size() : lineEnd + 1);
}

void TerminalSession::noteConnection(DeviceLink& link, bool succeeded, const char* operation,
                                     bool silenceIsFine) {
    ConnectionState::Outcome outcome = ConnectionState::outcomeOf(link, succeeded);
    // Reads pass true, so a timeout there counts as success.
    if (silenceIsFine && outcome == ConnectionState::Outcome::TimedOut) {
        outcome = ConnectionState::Outcome::Succeeded;
    }
    std::string reason = outcome == ConnectionState::Outcome::Succeeded
                             ? std::string()
                             : ConnectionState::reasonOf(link, operation);
    // A shared recorder, when given, hears every outcome. The session's own state adds a line to
    // the output only when its record returns true.
    if (m_options.connection) {
        m_options.connection->record(outcome, reason);
    }
    if (!m_connection.record(outcome, reason)) {
        return;
    }
    std::string line;
    if (m_connection.state() == ConnectionState::State::Lost) {
        line = formatText(text(StringId::TerminalConnectionLost), reason.c_str());
    } else if (m_connection.state() == ConnectionState::State::Reconnected) {
        line = text(StringId::TerminalConnectionBack);
    }
    // The notice gets its own line when the kept output ends mid-line; with no kept output there
    // is no prefix.
    if (!line.empty() && !m_output.empty() && m_output.back() != '\n') {
        line = "\r\n" + line;
    }
    // For any other state the line is empty, and appendText ignores it.
    appendText(line);
}

bool TerminalSession::hexDisplay() const {
    // Without a fixed format the profile is read on each call, so a change there applies from the
    // next read.
    int format = m_options.displayFormat.value_or(TerminalSettings::load().displayFormat);
    return format == TerminalSettings::kHex;
}

bool TerminalSession::runMacro(DeviceLink& link, int n) {
    if (n < 1 || n > MacroTable::kCount) {
        return false;
    }
    Macro macro = MacroTable::read(n);
    // The command line is echoed once, however often it is sent.
    m_panes.inputAppended(macro.command + "\r\n");
    // A '?' marks a query, so a reply is read after each send.
    const bool query = macro.command.find('?') != std::string::npos;
    // A count of 0 sends nothing, yet the echo still appears and the result is true.
    for (int i = MacroTable::runCount(macro); i > 0; --i) {
        std::string remainder = processCommandLine(link, macro.command);
        // A line made only of redirections leaves nothing to write.
        if (!remainder.empty()) {
            link.WriteString(remainder);
        }
        if (query) {
            readIntoOutput(link, kMacroReadTimeout);
        }
    }
    return true;
}

int TerminalSession::pollOnce(DeviceLink& link, bool terminalActive) {
    TerminalSettings settings = TerminalSettings::load();
    int interval = settings.pollIntervalMs();
    // An inactive terminal keeps its normal interval and reads nothing.
    if (!terminalActive) {
        return interval;
    }
    // Skipped while a line is being processed. A read that got data shortens the wait to
    // kFastPollMs, so the rest is fetched soon.
    if (settings.autoUpdate && !m_busy && readIntoOutput(link, kPollTimeout)) {
        interval = kFastPollMs;
    }
    // Leaves the link at kDeviceTimeout whatever it held before.
    link.SetTimeout(kDeviceTimeout);
    return interval;
}

bool TerminalSession::refresh(DeviceLink& link) {
    // One read with the macro timeout; false when nothing came or the read failed.
    return readIntoOutput(link, kMacroReadTimeout);
}

void TerminalSession::goToLocal(DeviceLink& link) {
    // The active device first, then all devices.
    link.GoToLocal();
    link.GoToLocalAll();
}

std::string TerminalSession::title() {
    return text(TerminalSettings::load().autoUpdate ? StringId::TerminalTitle
                                                    : StringId::TerminalTitleAutoRefreshOff);
}

std::string TerminalSession::banner() {
    return text(StringId::TerminalBanner);
}

bool TerminalSession::autoUpdateChanged() {
    bool autoUpdate = TerminalSettings::load().autoUpdate;
    // True once for each change of the profile's setting; the first call compares with the
    // starting value of m_lastAutoUpdate.
    bool changed = autoUpdate != m_lastAutoUpdate;
    m_lastAutoUpdate = autoUpdate;
    return changed;
}

int TerminalSession::outputLineCount() const {
    // Counts line feeds plus one: empty output gives 1, "a\r\nb" gives 2.
    return static_cast<int>(std::count(m_output.begin(), m_output.end(), '\n')) + 1;
}

void TerminalSession::clearOutput() {
    m_output.clear();
    // Reset so the next line feed becomes "\r\n".
    m_endsWithReturn = false;
    m_panes.outputReplaced(m_output);
}

bool TerminalSession::saveOutput(const std::string& path) const {
    PosixFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
    bool written = file.isOpen() && file.writeAll(m_output.data(), m_output.size());
    // close is called even when opening or writing failed, and a failure at close is reported as
    // well.
    if (!file.close() || !written) {
        ui().showMessage(formatText(text(StringId::TranscriptWriteFailed), path.c_str()),
                         MessageIcon::Error);
        return false;
    }
    return true;
}

}  // namespace corvix
