// SPDX-License-Identifier: MIT
#include "terminal/TerminalScript.h"

#include <string>

#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"
#include "terminal/TerminalStreamPanes.h"

namespace corvix {

namespace {

// A fixed format keeps hexDisplay from reading the profile. With keepOutput false, appendText
// passes text straight to the panes without gathering it, so the output-full question is never
// asked.
TerminalSession::Options streamOptions(bool hex) {
    TerminalSession::Options options;
    options.displayFormat = hex ? TerminalSettings::kHex : TerminalSettings::kText;
    options.keepOutput = false;
    return options;
}

// Reads into the output until a read waits quietMs in vain.
void drain(TerminalSession& session, DeviceLink& link, int quietMs) {
    // The default of 500 ms becomes a 0.5 s read timeout.
    const float quietSeconds = static_cast<float>(quietMs) / 1000.0f;
    while (session.readIntoOutput(link, quietSeconds)) {
    }
}

}  // namespace

bool runTerminalScript(DeviceLink& link, std::istream& lines, std::ostream& out, bool hex,
                       int quietMs) {
    TerminalStreamPanes panes(out);
    TerminalSession session(panes, streamOptions(hex));
    bool allSent = true;
    std::string line;
    while (std::getline(lines, line)) {
        // Lines from a file with "\r\n" ends lose the '\r' that getline leaves on them.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The send comes first, so the lines after a failed one are still sent.
        allSent = session.sendTypedLine(link, line) && allSent;
        drain(session, link, quietMs);
    }
    return allSent;
}

bool runTerminalMacro(DeviceLink& link, int n, std::ostream& out, bool hex, int quietMs) {
    TerminalStreamPanes panes(out);
    TerminalSession session(panes, streamOptions(hex));
    if (!session.runMacro(link, n)) {
        return false;
    }
    // Reads whatever the instrument still sends after the macro, for commands without '?' as well.
    drain(session, link, quietMs);
    return true;
}

}  // namespace corvix
