// SPDX-License-Identifier: MIT
#pragma once

namespace corvix::sim {

// How replies carry their command header ("CHDR").
enum class HeaderMode { Off, Short, Long };

// Byte order of binary data ("CORD"): High sends the most significant byte first.
enum class ByteOrder { High, Low };

// The port a message arrived on; it decides the reply terminator and how blocks travel.
enum class Port { Network, Serial, Gpib };

}  // namespace corvix::sim
