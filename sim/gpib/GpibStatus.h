// SPDX-License-Identifier: MIT
#pragma once

namespace corvix::sim::gpib {

// Status word bits of the driver interface.
inline constexpr int kError = 0x8000;
inline constexpr int kTimeout = 0x4000;
inline constexpr int kEnd = 0x2000;
inline constexpr int kServiceRequestSeen = 0x1000;
inline constexpr int kComplete = 0x0100;
inline constexpr int kController = 0x0020;

// Error codes of the driver interface.
inline constexpr int kNoDescriptor = 0;   // not a board or device descriptor
inline constexpr int kNotController = 1;  // the board is not controller in charge
inline constexpr int kNoListener = 2;     // nobody listens
inline constexpr int kBadArgument = 4;    // an argument is out of range
inline constexpr int kAborted = 6;        // nobody talked: the transfer gave up
inline constexpr int kNoBoard = 7;        // no such interface board
inline constexpr int kNoCapability = 11;  // the operation is not possible here
inline constexpr int kTableProblem = 20;  // a list overflowed or no device qualified

// Send end modes and the Receive stop value.
inline constexpr int kNoEnd = 0;
inline constexpr int kNewlineEnd = 1;
inline constexpr int kDataEnd = 2;
inline constexpr int kStopAtEnd = 0x100;

// Address list terminator.
inline constexpr unsigned short kNoAddress = 0xFFFF;

}  // namespace corvix::sim::gpib
