// SPDX-License-Identifier: MIT
// Arbitrary bytes as what an instrument sends on the network link: block headers, their
// lengths, flags and sequence numbers, and the data between them, read through the link's own
// socket code from one end of a socket pair. The first byte sets the receive chunk and the
// number of operations, the next ones choose the operations (reads of several sizes, commands
// that move the sequence number on, serial poll, service request, block header); the rest is
// written into the pair before the link reads, and the writing side is then shut, so the
// link meets the end of the stream instead of waiting.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QuietContext.h"
#include "comm/NetworkLink.h"

namespace {

constexpr int kSizes[] = {1, 2, 7, 8, 11, 79, 80, 255, 511, 1023, 4096, 65536};
constexpr int kChunks[] = {corvix::NetworkLink::kDefaultReceiveChunk, 1, 3, 4096};
constexpr float kWaitSeconds = 0.05f;
constexpr int kCommandsPerStep = 9;

// Takes what the link sent off the instrument's end: a full pair would hold the link's next
// send until its time-out.
void drain(int peer) {
    uint8_t sink[4096];
    while (::recv(peer, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

void run(corvix::NetworkLink& link, uint8_t operation, int peer) {
    const int parameter = operation >> 3;
    const int length = kSizes[parameter % std::size(kSizes)];
    switch (operation & 7) {
        case 0: {
            std::vector<char> text(static_cast<size_t>(length) + 1);
            link.ReadString(text.data(), length);
            break;
        }
        case 1: {
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            link.ReadBinary(bytes.data(), length);
            break;
        }
        case 2:
            link.WriteString("*IDN?");
            break;
        case 3:
            // Enough commands to carry the sequence number round its wrap.
            for (int i = 0; i < parameter * kCommandsPerStep; ++i) {
                link.WriteString("*CLS");
                drain(peer);
            }
            break;
        case 4: {
            const uint8_t block[] = {'#', '9', '0', '0', '0', '0', '0', '0', '0', '0', '1', 'x'};
            link.WriteStringNOEOI("PNSU ");
            link.WriteBinary(block, sizeof block);
            break;
        }
        case 5: {
            uint16_t statusByte = 0;
            link.serialPoll(statusByte);
            break;
        }
        case 6:
            link.WaitForSRQ(kWaitSeconds);
            break;
        default: {
            long count = 0;
            link.ReadDefiniteLengthHeader(count);
            int status = 0;
            int error = 0;
            int moved = 0;
            link.GetStatus(status, error, moved);
            break;
        }
    }
}

// Writes what fits into the pair without waiting; the link then reads it as it would arrive.
void prefill(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t sent = ::send(fd, data + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent <= 0) {
            break;
        }
        done += static_cast<size_t>(sent);
    }
    ::shutdown(fd, SHUT_WR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (corvix::fuzz::installQuietContext(), true);
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    const size_t operations = std::min<size_t>((data[0] & 15) + 1, size - 1);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return 0;
    }
    prefill(ends[1], data + 1 + operations, size - 1 - operations);
    {
        // No host: a link that drops the pair after a broken header cannot reach anything.
        corvix::NetworkLink link("");
        link.adoptSocket(ends[0]);
        link.SetTimeout(kWaitSeconds);
        link.setReceiveChunk(kChunks[data[0] >> 4 & 3]);
        for (size_t i = 0; i < operations; ++i) {
            run(link, data[1 + i], ends[1]);
            drain(ends[1]);
        }
    }
    ::close(ends[1]);
    return 0;
}
