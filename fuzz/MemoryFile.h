// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix::fuzz {

// A path that names a file held in memory for the life of the process ("/proc/self/fd/N" of
// a memfd): exports write there, each opening truncates it, and no disk or real file is ever
// touched, whatever the code under test does with the path on failure.
const std::string& memoryFilePath();

}  // namespace corvix::fuzz
