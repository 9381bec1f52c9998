// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvix::sim {

// What arrived on the RS232 line.
struct SerialEvent {
    enum class Kind {
        Message,    // a complete command message (text holds it)
        Echo,       // ESC ']' c: the line asks for c back (text holds c)
        Remote,     // ESC 'R'
        Local,      // ESC 'L'
        Clear,      // ESC 'C'
        Handshake,  // ESC '(' hardware, ESC ')' XON/XOFF (text holds the character)
        Overflow,   // a message longer than the instrument can hold was thrown away
    };
    Kind kind;
    std::string text;
};

// Splits the byte stream of the RS232 port into messages and escape sequences. An escape
// sequence is ESC and one character, optionally announced by ESC '['; escapes act at once,
// even in the middle of a message, and a device clear throws away the message being received.
// The end character set by "COMM_RS232 EI" ends a message.
class SerialDecoder {
public:
    using Sink = std::function<void(const SerialEvent&)>;

    // Each event goes to sink as soon as it is complete, so that a command changing the end
    // character applies to the very next byte.
    void feed(std::string_view bytes, const Sink& sink);
    void setInputEnd(char end) { inputEnd_ = end; }

private:
    enum class State { Text, Escape, Announced, Echo, Discarding };

    void text(char c, const Sink& sink);
    void escape(char c, const Sink& sink);

    State state_ = State::Text;
    char inputEnd_ = '\r';
    std::string line_;
};

}  // namespace corvix::sim
