// SPDX-License-Identifier: MIT
#pragma once

namespace corvix::sim {

// Values of the command error register ("CMR?"): the message could not be parsed or named no
// command the instrument knows.
enum class CommandError : int {
    None = 0,
    UnknownHeader = 1,
    IllegalHeader = 2,
    IllegalNumber = 3,
    UnknownKeyword = 5,
    StringError = 6,
    MissingArgument = 8,
    BlockExpected = 10,
    BadBlockCount = 11,
    BlockTruncated = 12,
    BadHexData = 13,
    MessageTooLong = 14,
};

// Values of the execution error register ("EXR?"): the command was understood but could not
// be carried out.
enum class ExecutionError : int {
    None = 0,
    PermissionError = 21,
    EnvironmentError = 22,
    OptionError = 23,
    ParameterError = 25,
    NotImplemented = 26,
    // The storage commands' own codes.
    MediumAbsent = 50,
    WriteProtected = 53,
    MediumDamaged = 54,
};

}  // namespace corvix::sim
