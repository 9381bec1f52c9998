// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;

// Sends a trace file's bytes into the memory trace of the instrument behind link, with the
// longer timeout a memory write needs. A failure is shown: when the instrument still answers
// it rejected the trace; when it stopped answering after confirming the trace it may just be
// busy processing it; otherwise the message names the step where the send stopped.
bool sendTraceToMemory(DeviceLink& link, const std::vector<uint8_t>& trace,
                       const std::string& memory);

// Whether memory is a memory trace a trace file can go into; when not, says so.
bool checkMemoryTarget(const std::string& memory);

// The trace list's and corvix-cli's send: loads the trace file at path and sends it into
// memory with the progress window. False after a message.
bool sendTraceFileToMemory(DeviceLink& link, const std::string& path, const std::string& memory);

}  // namespace corvix
