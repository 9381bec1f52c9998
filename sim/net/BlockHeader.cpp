// SPDX-License-Identifier: MIT
#include "net/BlockHeader.h"

namespace corvix::sim {

std::array<std::uint8_t, BlockHeader::kSize> BlockHeader::encode() const {
    // Byte 3 is the reserved byte and is sent as 0; the length goes most significant byte first,
    // so 300 becomes 00 00 01 2C.
    return {flags,
            version,
            sequence,
            0,
            static_cast<std::uint8_t>(length >> 24),
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length)};
}

BlockHeader BlockHeader::decode(const char* bytes) {
    const auto byte = [bytes](int i) { return static_cast<std::uint8_t>(bytes[i]); };
    // The reserved byte is not read; the caller must supply kSize readable bytes.
    BlockHeader header;
    header.flags = byte(0);
    header.version = byte(1);
    header.sequence = byte(2);
    header.length = (std::uint32_t{byte(4)} << 24) | (std::uint32_t{byte(5)} << 16) |
                    (std::uint32_t{byte(6)} << 8) | std::uint32_t{byte(7)};
    return header;
}

std::string BlockHeader::frame(std::uint8_t flags, std::uint8_t sequence, std::string_view data) {
    BlockHeader header;
    header.flags = flags;
    header.sequence = sequence;
    // Flags are used as given, so a caller must include kData for the block to pass valid().
    header.length = static_cast<std::uint32_t>(data.size());
    const auto bytes = header.encode();
    std::string wire(bytes.begin(), bytes.end());
    wire += data;
    return wire;
}

}  // namespace corvix::sim
