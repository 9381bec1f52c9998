// SPDX-License-Identifier: MIT
#include "serial/SerialDecoder.h"

#include "engine/Limits.h"

namespace corvix::sim {

namespace {

constexpr char kEscape = 0x1B;

struct EscapeAction {
    char code;
    SerialEvent::Kind kind;
};

// Both handshake codes share one kind and are told apart by the event text; any code not listed
// here, other than '[' and ']', is dropped by escape().
constexpr EscapeAction kEscapeActions[] = {
    {'R', SerialEvent::Kind::Remote},    {'L', SerialEvent::Kind::Local},
    {'C', SerialEvent::Kind::Clear},     {'(', SerialEvent::Kind::Handshake},
    {')', SerialEvent::Kind::Handshake},
};

}  // namespace

void SerialDecoder::feed(std::string_view bytes, const Sink& sink) {
    for (char c : bytes) {
        switch (state_) {
            // Discarding shares the text path, so escapes and the end character still act while an
            // overlong message is thrown away.
            case State::Text:
            case State::Discarding:
                text(c, sink);
                break;
            case State::Escape:
                escape(c, sink);
                break;
            case State::Announced:
                // ESC '[' announces an escape; any other character after it means nothing.
                state_ = (c == kEscape) ? State::Escape : State::Text;
                break;
            case State::Echo:
                sink({SerialEvent::Kind::Echo, std::string(1, c)});
                state_ = State::Text;
                break;
        }
    }
}

void SerialDecoder::text(char c, const Sink& sink) {
    const bool discarding = state_ == State::Discarding;
    if (c == kEscape) {
        state_ = State::Escape;
        return;
    }
    // The end character is tested before the line-end mapping, so with end '\n' a '\r' becomes a
    // blank; ending a discarded message only returns to Text, with no event.
    if (c == inputEnd_) {
        state_ = State::Text;
        const SerialEvent message{SerialEvent::Kind::Message, std::move(line_)};
        line_.clear();
        if (!discarding) {
            sink(message);
        }
        return;
    }
    // NUL follows the carriage return of a binary block; line ends other than the chosen one
    // are blanks.
    if (c == '\0' || discarding) {
        return;
    }
    // With a limit of N, N characters are kept; the next one clears the line, reports Overflow
    // once, and the rest up to the end character is dropped.
    if (line_.size() == kMaxMessageBytes) {
        line_.clear();
        state_ = State::Discarding;
        sink({SerialEvent::Kind::Overflow, {}});
        return;
    }
    line_ += (c == '\r' || c == '\n') ? ' ' : c;
}

void SerialDecoder::escape(char c, const Sink& sink) {
    state_ = State::Text;
    if (c == '[') {
        state_ = State::Announced;
        return;
    }
    if (c == ']') {
        state_ = State::Echo;
        return;
    }
    for (const EscapeAction& action : kEscapeActions) {
        if (action.code == c) {
            // Only a clear drops the partial message; after other escapes the message goes on.
            if (action.kind == SerialEvent::Kind::Clear) {
                line_.clear();
            }
            sink({action.kind, std::string(1, c)});
            return;
        }
    }
}

}  // namespace corvix::sim
