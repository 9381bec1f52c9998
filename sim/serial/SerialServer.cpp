// SPDX-License-Identifier: MIT
#include "serial/SerialServer.h"

#include "engine/Engine.h"
#include "io/Trickle.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace corvix::sim {

namespace {

constexpr int kIdlePollMs = 50;
constexpr int kWriteStallMs = 1000;
constexpr std::size_t kReadChunk = 4096;

// errno is read at the throw, before any other call can change it.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void makeRaw(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd, TCSANOW, &settings);
    }
}

}  // namespace

SerialServer::SerialServer(Engine& engine, const Faults& faults)
    : engine_(engine), faults_(faults) {}

SerialServer::~SerialServer() {
    stop();
}

// openTerminal runs on the caller's thread, so its errors reach the caller before any thread
// starts.
void SerialServer::start() {
    openTerminal();
    thread_ = std::thread([this] { run(); });
}

// The terminal descriptors are not closed here; they close when the server is destroyed or when
// start() opens new ones.
void SerialServer::stop() {
    stop_.signal();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SerialServer::openTerminal() {
    // Non-blocking, so reads and writes in the serving thread return instead of waiting; write()
    // polls when the line is full.
    master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!master_.valid()) {
        fail("posix_openpt");
    }
    if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) {
        fail("unlockpt");
    }
    char name[128];
    if (::ptsname_r(master_.get(), name, sizeof name) != 0) {
        fail("ptsname");
    }
    path_ = name;
    // Holding the terminal side open keeps the port alive between clients; otherwise the
    // master side reports a hang-up whenever no client has it open.
    keepOpen_.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!keepOpen_.valid()) {
        fail("open terminal");
    }
    // The line carries bytes unchanged: no echo, no line editing, no carriage-return mapping.
    makeRaw(keepOpen_.get());
}

void SerialServer::run() {
    while (true) {
        pollfd fds[2] = {{master_.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        // Errors other than EINTR end the thread; after EINTR the revents fields are still zero,
        // so the pass only sends due replies.
        if (::poll(fds, 2, replies_.millisecondsUntilDue(kIdlePollMs)) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            receive();
        }
        sendDueReplies();
        // The service-request text goes out at once, not through the reply queue, so the delay and
        // trickle faults do not apply to it.
        if (engine_.takeServiceRequest()) {
            write(engine_.rs232().serviceRequestText);
        }
    }
}

void SerialServer::receive() {
    char buffer[kReadChunk];
    // A failed or empty read is ignored and the loop polls again.
    const ssize_t count = ::read(master_.get(), buffer, sizeof buffer);
    if (count <= 0) {
        return;
    }
    // Events are handled during feed, so a message that changes the end character takes effect for
    // the rest of this same buffer.
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(count)),
                  [this](const SerialEvent& event) { handle(event); });
}

void SerialServer::handle(const SerialEvent& event) {
    using Kind = SerialEvent::Kind;
    switch (event.kind) {
        case Kind::Message: {
            std::string reply = engine_.execute(event.text, Port::Serial);
            // Refreshed after every message because the command just run may have changed the end
            // character.
            decoder_.setInputEnd(engine_.rs232().inputEnd);
            if (!reply.empty()) {
                // Serial replies carry sequence 0; only the delay fault shapes their timing.
                replies_.push(std::move(reply), 0, faults_.current().replyDelayMs);
            }
            break;
        }
        case Kind::Echo:
            // The echoed character goes out at once, ahead of any queued reply.
            write(event.text);
            break;
        case Kind::Remote:
        case Kind::Local:
            engine_.setRemote(event.kind == Kind::Remote);
            break;
        case Kind::Clear:
            // A device clear drops the replies not yet sent.
            replies_.clear();
            engine_.deviceClear();
            break;
        case Kind::Handshake:
            // Only the instrument state records the chosen handshake.
            engine_.withInstrument([&](Instrument& instrument) {
                instrument.rs232.hardwareHandshake = event.text == "(";
            });
            break;
        case Kind::Overflow:
            engine_.recordCommandError(CommandError::MessageTooLong);
            break;
    }
}

void SerialServer::sendDueReplies() {
    while (const auto reply = replies_.takeDue()) {
        // trickleMs is read for each reply, so a change of faults applies from the next reply on.
        if (const int interval = faults_.current().trickleMs; interval > 0) {
            trickle(reply->bytes, interval, stop_, [this](std::string_view byte) {
                write(byte);
                return true;
            });
        } else {
            write(reply->bytes);
        }
    }
}

void SerialServer::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_.get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // Errors other than EAGAIN and EINTR drop the remaining bytes.
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        // Nobody reads the line: what does not fit is lost, as on a real port.
        pollfd fds[2] = {{master_.get(), POLLOUT, 0}, {stop_.fd(), POLLIN, 0}};
        // Waits up to kWriteStallMs for room; a time-out or the stop event abandons what remains.
        if (::poll(fds, 2, kWriteStallMs) <= 0 || fds[1].revents != 0) {
            return;
        }
    }
}

}  // namespace corvix::sim
