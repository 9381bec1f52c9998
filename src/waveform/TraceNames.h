// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "comm/IdentificationRecord.h"

namespace corvix {

// The traces an instrument offers, by its model text and the counts identification found:
// another maker's "TDS" instruments, the 58xx, the newer generation and the classic 57xx.
std::vector<std::string> traceNames(const IdentificationRecord& ident);

// Another maker's instrument, which the program reads but scales by its own preamble.
bool isOtherMakerModel(const std::string& model);

// Whether a trace file may be sent to name: only the memories take one.
bool isMemoryTraceName(const std::string& name);

}  // namespace corvix
