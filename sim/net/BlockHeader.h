// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvix::sim {

// The 8-byte header before every block on the network port: flags, version 1, sequence
// number, reserved byte, data length in network order.
struct BlockHeader {
    static constexpr std::size_t kSize = 8;
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::uint8_t kData = 0x80;
    static constexpr std::uint8_t kRemote = 0x40;
    static constexpr std::uint8_t kClear = 0x10;
    static constexpr std::uint8_t kServiceRequest = 0x08;
    static constexpr std::uint8_t kSerialPoll = 0x04;
    static constexpr std::uint8_t kEndOfMessage = 0x01;

    std::uint8_t flags = kData;
    std::uint8_t version = kVersion;
    std::uint8_t sequence = 0;
    std::uint32_t length = 0;

    bool valid() const { return (flags & kData) != 0 && version == kVersion; }
    bool has(std::uint8_t flag) const { return (flags & flag) != 0; }

    std::array<std::uint8_t, kSize> encode() const;
    // Reads kSize bytes.
    static BlockHeader decode(const char* bytes);
    // Header and data as one piece of wire bytes.
    static std::string frame(std::uint8_t flags, std::uint8_t sequence, std::string_view data);
};

}  // namespace corvix::sim
