// SPDX-License-Identifier: MIT
#include "net/NetworkConnection.h"

#include "engine/Engine.h"
#include "engine/Limits.h"
#include "io/Trickle.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace corvix::sim {

namespace {

// Caps the poll sleep when no reply is pending, so a service request raised by the engine is
// announced within about this long.
constexpr int kIdlePollMs = 50;
// A client that takes no bytes for this long while a send is blocked loses its connection.
constexpr int kSendStallMs = 10000;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kStaleData = "STALE\n";

}  // namespace

NetworkConnection::NetworkConnection(UniqueFd socket, Engine& engine, FaultPlan& faults,
                                     bool numberedReplies, const WakeEvent& stop)
    : socket_(std::move(socket)),
      engine_(engine),
      faults_(faults),
      numbered_(numberedReplies),
      stop_(stop) {}

// Each pass waits for client data, the stop event or the next reply's due time, answers urgent
// polls before block data, then sends due replies and any pending service request.
void NetworkConnection::serve() {
    while (open_) {
        pollfd fds[2] = {{socket_.get(), POLLIN | POLLPRI, 0}, {stop_.fd(), POLLIN, 0}};
        // Errors other than EINTR end the connection; after EINTR the revents fields are still
        // zero, so the pass only sends due replies.
        if (::poll(fds, 2, replies_.millisecondsUntilDue(kIdlePollMs)) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        // Urgent TCP data is answered as a serial poll, outside the block stream.
        if ((fds[0].revents & POLLPRI) != 0) {
            answerUrgentPoll();
        }
        // POLLHUP and POLLERR also go to receive(), whose recv then returns 0 or an error and
        // closes the connection.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            receive();
        }
        sendDueReplies();
        announceServiceRequest();
    }
}

void NetworkConnection::receive() {
    char buffer[kReadChunk];
    const ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (count <= 0) {
        open_ = false;  // the client left; a half-sent message goes with it
        return;
    }
    // input_ keeps unparsed bytes across reads, so a block split over several reads is completed
    // on a later call.
    input_.append(buffer, static_cast<std::size_t>(count));
    processBlocks();
}

void NetworkConnection::processBlocks() {
    // inputStart_ marks the first unconsumed byte, so handled blocks are skipped instead of erased
    // one by one.
    while (open_ && input_.size() - inputStart_ >= BlockHeader::kSize) {
        const BlockHeader header = BlockHeader::decode(input_.data() + inputStart_);
        // Past a bad header the stream cannot be resynchronised: the instrument hangs up.
        if (!header.valid() || header.length > kMaxMessageBytes) {
            open_ = false;
            return;
        }
        // With a declared length of 10 and only 6 data bytes received, the loop waits for more
        // input.
        if (input_.size() - inputStart_ - BlockHeader::kSize < header.length) {
            break;  // the rest of the block is still on its way
        }
        const std::string_view data(input_.data() + inputStart_ + BlockHeader::kSize,
                                    header.length);
        handleBlock(header, data);
        inputStart_ += BlockHeader::kSize + header.length;
    }
    // Consumed bytes are erased only once they make up at least half the buffer: 100 consumed of
    // 150 are erased, 40 of 150 are kept.
    if (inputStart_ > 0 && inputStart_ * 2 >= input_.size()) {
        input_.erase(0, inputStart_);
        inputStart_ = 0;
    }
}

void NetworkConnection::handleBlock(const BlockHeader& header, std::string_view data) {
    lastSequence_ = header.sequence;
    // Every block sets remote state from its own flag, so a block without kRemote returns the
    // instrument to local.
    engine_.setRemote(header.has(BlockHeader::kRemote));
    // The clear acts before this block's data is appended, so that data starts a fresh message;
    // queued replies not yet sent are dropped.
    if (header.has(BlockHeader::kClear)) {
        message_.clear();
        replies_.clear();
        engine_.deviceClear();
    }
    if (header.has(BlockHeader::kSerialPoll)) {
        const char status = static_cast<char>(engine_.serialPoll());
        // The status answer goes out at once, ahead of any queued reply.
        transmit(BlockHeader::frame(BlockHeader::kData | BlockHeader::kEndOfMessage,
                                    replySequence(header.sequence), std::string_view(&status, 1)));
    }
    // The limit covers the whole message across blocks; going over it records an error and hangs
    // up, and the partial message goes with the connection.
    if (message_.size() + data.size() > kMaxMessageBytes) {
        engine_.recordCommandError(CommandError::MessageTooLong);
        open_ = false;
        return;
    }
    message_.append(data);
    if (!header.has(BlockHeader::kEndOfMessage)) {
        return;
    }
    std::string reply = engine_.execute(message_, Port::Network);
    message_.clear();
    if (!reply.empty()) {
        // The reply keeps the request's sequence; replySequence is applied only when it is sent.
        replies_.push(std::move(reply), header.sequence, faults_.current().replyDelayMs);
    }
}

void NetworkConnection::answerUrgentPoll() {
    char request = 0;
    // Only one urgent byte is consumed per call, and its value is not examined.
    if (::recv(socket_.get(), &request, 1, MSG_OOB | MSG_DONTWAIT) != 1) {
        return;
    }
    const char status = static_cast<char>(engine_.serialPoll());
    ::send(socket_.get(), &status, 1, MSG_OOB | MSG_NOSIGNAL);
}

void NetworkConnection::sendDueReplies() {
    while (open_) {
        const auto reply = replies_.takeDue();
        if (!reply) {
            return;
        }
        sendReply(*reply);
    }
}

void NetworkConnection::announceServiceRequest() {
    if (open_ && engine_.takeServiceRequest()) {
        // The announcement carries data "1" and the sequence of the last block received, which is
        // 0 before any block arrived.
        transmit(BlockHeader::frame(BlockHeader::kData | BlockHeader::kServiceRequest,
                                    replySequence(lastSequence_), "1"));
    }
}

void NetworkConnection::sendReply(const PendingReply& reply) {
    // The faults are copied once so every choice for this reply sees one set, while the
    // invalid-header and cut counters are taken from the shared plan.
    const Faults faults = faults_.current();
    const std::uint8_t sequence = replySequence(reply.sequence);
    const std::string_view bytes = reply.bytes;
    constexpr std::uint8_t kLast = BlockHeader::kData | BlockHeader::kEndOfMessage;
    constexpr std::uint8_t kRequest = BlockHeader::kData | BlockHeader::kServiceRequest;
    std::string wire;
    // With numbering off every sequence is 0, so no stale block is sent.
    if (faults.staleReplies && sequence != 0) {
        // The number before 1 is 255: numbering skips 0 once it has started.
        const std::uint8_t previous = sequence == 1 ? 255 : static_cast<std::uint8_t>(sequence - 1);
        wire += BlockHeader::frame(kLast, previous, kStaleData);
    }
    // Marks where the real reply starts, so the invalid-header fault hits its first block and not
    // the stale one.
    const std::size_t replyStart = wire.size();
    std::string_view lastBlock = bytes;
    if (faults.serviceRequestBlocks) {
        // A 7-byte reply sends 3 bytes in a data block between two service-request blocks and the
        // last 4 in the final block.
        const std::size_t half = bytes.size() / 2;
        lastBlock = bytes.substr(half);
        wire += BlockHeader::frame(kRequest, sequence, "1");
        wire += BlockHeader::frame(BlockHeader::kData, sequence, bytes.substr(0, half));
        wire += BlockHeader::frame(kRequest, sequence, "1");
    }
    wire += BlockHeader::frame(kLast, sequence, lastBlock);
    if (faults_.takeInvalidHeader()) {
        // Clearing kData and zeroing the version makes the header fail BlockHeader::valid().
        wire[replyStart] = static_cast<char>(wire[replyStart] & ~BlockHeader::kData);
        wire[replyStart + 1] = 0;
    }
    if (faults_.takeCutReply()) {
        // Drops the second half of the last block's data, rounded up, while its header still
        // declares the full length: a 5-byte last block keeps 2 bytes.
        wire.resize(wire.size() - (lastBlock.size() - lastBlock.size() / 2));
    }
    transmit(wire);
}

void NetworkConnection::transmit(std::string_view wire) {
    // Trickling ends early on the stop event or once transmitNow has closed the connection; either
    // leaves open_ false.
    if (const int interval = faults_.current().trickleMs; interval > 0) {
        open_ = open_ && trickle(wire, interval, stop_, [this](std::string_view byte) {
                    transmitNow(byte);
                    return open_;
                });
        return;
    }
    transmitNow(wire);
}

void NetworkConnection::transmitNow(std::string_view wire) {
    const std::size_t limit = faults_.current().closeAfterBytes;
    if (limit == 0) {
        open_ = open_ && sendAll(wire);
        return;
    }
    // bytesSent_ counts from the connection's start: with a limit of 100, 90 sent and 20 to send,
    // 10 go out and the connection closes; exactly 10 to send also closes it.
    const std::size_t allowed = limit > bytesSent_ ? limit - bytesSent_ : 0;
    const bool closing = allowed <= wire.size();
    const std::string_view part = wire.substr(0, std::min(allowed, wire.size()));
    // Short-circuiting skips the send once the connection is already closed.
    open_ = open_ && sendAll(part) && !closing;
    bytesSent_ += part.size();
}

bool NetworkConnection::sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent =
            ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        // A client that stops reading for this long is given up.
        pollfd fds[2] = {{socket_.get(), POLLOUT, 0}, {stop_.fd(), POLLIN, 0}};
        // A time-out, poll error or stop signal counts as failure and closes the connection.
        if (::poll(fds, 2, kSendStallMs) <= 0 || fds[1].revents != 0) {
            return false;
        }
    }
    return true;
}

std::uint8_t NetworkConnection::replySequence(std::uint8_t request) const {
    return numbered_ ? request : 0;
}

}  // namespace corvix::sim
