// SPDX-License-Identifier: MIT
#include "massstorage/MediaKinds.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace corvix {

namespace {

// Rows sit in MediaKind order, so kKinds[kind] is that kind's row; the fields follow
// MediaKindInfo's order, and each listing command's '%s' is where the path goes.
constexpr MediaKindInfo kKinds[MediaKinds::kCount] = {
    {"Memory Card", "CARD", "MC0", "FCRD?", 30, "DIR? DISK,CARD,'%s'", 3, 1.0f, 36, 33},
    {"Floppy Disk", "FLPY", "FD0", "FFLP?", 22, "DIR? DISK,FLPY,'%s'", 22, 10.0f, 47, 25},
    {"Hard Disk", "HDD", "HD0", "FHDD?", 30, "DIR? DISK,HDD,'%s'", 30, 10.0f, 36, 33},
    {"Virtual Disk", "VDISK", "VD0", "FVDISK?", 2, "DIR? DISK,VDISK,'%s'", 2, 1.0f, 8, 5},
};

// Indexed by drive type code; the empty name at index 1 is never matched by driveTypeFromName,
// because its search starts at 2.
constexpr std::string_view kDriveTypeNames[] = {"Unknown", "",       "Floppy", "Removable",
                                                "Local",   "Remote", "CD",     "RamDisk"};

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const MediaKindInfo& MediaKinds::info(int kind) {
    // An out-of-range kind such as kMediumNone (-1) falls back to row 0, so a caller always gets a
    // row.
    return kKinds[isKind(kind) ? kind : kMemoryCard];
}

std::string MediaKinds::OptionCode(int kind) {
    return std::string(info(kind).optionCode);
}

int MediaKinds::KindFromDisplayName(std::string_view name, int modelFamily) {
    // Any nonzero family skips the name lookup: "Floppy Disk" with family 1 still gives kHardDisk.
    if (modelFamily != 0) {
        return kHardDisk;
    }
    for (int kind = 0; kind < kCount; ++kind) {
        if (sameText(name, kKinds[kind].displayName)) {
            return kind;
        }
    }
    return kMediumNone;
}

bool MediaKinds::isFitted(int kind, std::string_view options) {
    // A plain substring search: options "FD0,HD0" fit the floppy and hard disk kinds; -1 is never
    // fitted.
    return isKind(kind) && options.find(kKinds[kind].optionCode) != std::string_view::npos;
}

std::string_view MediaKinds::driveTypeName(int driveType) {
    return driveType >= 0 && driveType < static_cast<int>(std::size(kDriveTypeNames))
               ? kDriveTypeNames[driveType]
               : kDriveTypeNames[0];
}

int MediaKinds::driveTypeFromName(std::string_view name) {
    for (int code = kDriveFloppy; code <= kDriveRamDisk; ++code) {
        if (name == kDriveTypeNames[code]) {
            return code;
        }
    }
    return kDriveUnknown;
}

}  // namespace corvix
