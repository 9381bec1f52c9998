// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CommandTable.h"

#include <string>

namespace corvix::sim {

// The mass storage commands: the classic presence queries ("FCRD?", "FFLP?", "FHDD?",
// "FVDISK?"), directory listing, switch, create and delete ("DIRECTORY"), drive information
// of the newer generation ("DIR? DISK,C,INFOS"), "DELETE_FILE" and the format commands. The
// media themselves live in the Instrument (MediaStore), where "TRANSFER_FILE" finds them too.
class StorageCommands {
public:
    static void install(CommandTable& table);
    // Sizes written with an apostrophe between groups of three digits ("1'234'567").
    static std::string groupedSize(unsigned long long bytes);
};

}  // namespace corvix::sim
