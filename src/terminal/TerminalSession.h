// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/ConnectionState.h"

namespace corvix {

class DeviceLink;
class TerminalPanes;

// The terminal's document: the output text, the busy flag, and everything a typed line, a
// macro or a poll does on the instrument. A window drives it and shows what it reports
// through TerminalPanes; the link is passed in for each piece of work, since the terminal
// always talks to whatever device is active.
class TerminalSession {
public:
    // The output never reaches this many characters. When the next text would reach it, the
    // person chooses: move the output to the clipboard, or drop its first kTrimLength
    // characters and the rest of that line.
    static constexpr size_t kOutputLimit = 1048574;
    static constexpr size_t kTrimLength = 524287;
    // A typed line is cut to this many characters.
    static constexpr size_t kMaxLineLength = 160;
    // One read into the output takes at most this many bytes.
    static constexpr int kReadCapacity = 512;
    // A '>' redirection reads the reply in chunks of this size.
    static constexpr int kRedirectChunk = 160;
    static constexpr float kPollTimeout = 0.01f;
    static constexpr float kMacroReadTimeout = 1.0f;
    static constexpr float kRedirectTimeout = 5.0f;
    // The link's timeout after every poll of the active terminal.
    static constexpr float kDeviceTimeout = 3.0f;
    // The next poll after one that found data.
    static constexpr int kFastPollMs = 1;

    struct Options {
        // The display form (TerminalSettings::DisplayFormat) instead of the profile's
        // "DisplayFormat"; corvix-cli chooses its own.
        std::optional<int> displayFormat;
        // False: what arrives only goes to the panes and the session keeps no output, as for
        // a stream that has already taken it.
        bool keepOutput = true;
        // Also told what the terminal's work shows about the connection: the program's view
        // of the active device, which the status bar shows.
        ConnectionState* connection = nullptr;
    };

    explicit TerminalSession(TerminalPanes& panes) : TerminalSession(panes, Options{}) {}
    TerminalSession(TerminalPanes& panes, Options options);

    // Enter in the input pane: the line (cut to kMaxLineLength) goes through
    // processCommandLine and what remains is sent with WriteString, also when it is empty.
    // False when that final write failed.
    bool sendTypedLine(DeviceLink& link, std::string_view line);

    // Sends the redirections of line as it scans it and returns the text still to be sent.
    // '<' outside quotes sends the text gathered so far followed by the named file as binary
    // data; '>' sends the text gathered so far and stores the binary reply in the named file.
    // The text after a file name is gathered again.
    std::string processCommandLine(DeviceLink& link, std::string_view line);

    // One read of at most kReadCapacity bytes into the output; true if something was read.
    bool readIntoOutput(DeviceLink& link, float timeoutSeconds);

    // Shows received bytes at the end of the output, as text or as a hex dump.
    void appendOutput(const uint8_t* bytes, size_t count);

    // Macro n (1 to 8) of the profile: echoed in the input pane, then sent as often as its
    // repeat count says; a query is answered into the output after each sending. False when
    // there is no macro n.
    bool runMacro(DeviceLink& link, int n);

    // The poll timer's tick. terminalActive: the terminal is the active window. Returns the
    // interval in ms until the next tick.
    int pollOnce(DeviceLink& link, bool terminalActive);
    // "Refresh (read from device)": one read into the output, whether or not polling is on.
    bool refresh(DeviceLink& link);
    // "Local": the device and then the whole bus go to local.
    static void goToLocal(DeviceLink& link);

    // The window title for the current "AutoUpdate".
    static std::string title();
    // The input pane's first text.
    static std::string banner();
    // The once-a-second housekeeping: true when "AutoUpdate" changed since the last call, so
    // the window sets title() again.
    bool autoUpdateChanged();

    const std::string& output() const { return m_output; }
    // Lines as an edit control counts them: the last one counts even when it is empty.
    int outputLineCount() const;
    void clearOutput();
    // Writes the output as it stands to path; a failure is shown to the person.
    bool saveOutput(const std::string& path) const;

    bool busy() const { return m_busy; }
    // What the terminal's own work has shown about the connection.
    const ConnectionState& connection() const { return m_connection; }

private:
    // Records what the operation that just ran on link showed about the connection, and puts
    // a line into the output when the connection was lost or came back. silenceIsFine: a read
    // that found nothing still reached the instrument.
    void noteConnection(DeviceLink& link, bool succeeded, const char* operation,
                        bool silenceIsFine);
    void appendText(const std::string& text);
    void makeRoomFor(size_t added);
    void dropTopHalf();
    bool hexDisplay() const;
    void redirect(DeviceLink& link, char direction, const std::string& command,
                  const std::string& path);
    void sendFile(DeviceLink& link, const std::string& command, const std::string& path);
    void receiveFile(DeviceLink& link, const std::string& command, const std::string& path);
    static std::vector<uint8_t> readReply(DeviceLink& link);

    TerminalPanes& m_panes;
    Options m_options;
    std::string m_output;
    bool m_endsWithReturn = false;
    bool m_busy = false;
    bool m_lastAutoUpdate = true;
    ConnectionState m_connection;
};

}  // namespace corvix
