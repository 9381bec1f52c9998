// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace corvix {

// The classic instruments' kinds of medium; -1 is a medium that is not fitted.
enum MediaKind : int {
    kMediumNone = -1,
    kMemoryCard = 0,
    kFloppyDisk = 1,
    kHardDisk = 2,
    kVirtualDisk = 3,
};

// What the program says to and expects from each kind of medium.
struct MediaKindInfo {
    std::string_view displayName;
    std::string_view commandWord;
    std::string_view optionCode;  // fitted when "*opt?" names it
    std::string_view presenceQuery;
    int presenceAttempts;
    std::string_view listingCommand;  // takes the path
    int listingReadAttempts;
    float timeoutAfterListing;
    int progressRange;   // listing progress box: 0 to this
    int progressListed;  // position once the medium answered
};

// Drive types of the newer generation; only 2 to 7 are drives.
enum DriveType : int {
    kDriveUnknown = 0,
    kDriveFloppy = 2,
    kDriveRamDisk = 7,
};

class MediaKinds {
public:
    static constexpr int kCount = 4;
    // The row of a kind; kinds outside 0 to 3 get the memory card's row.
    static const MediaKindInfo& info(int kind);
    static bool isKind(int kind) { return kind >= 0 && kind < kCount; }
    // "FD0", "HD0", "VD0", anything else "MC0".
    static std::string OptionCode(int kind);
    // Case-insensitive; -1 for an unknown name. A newer-generation instrument keeps all its
    // drives as one kind, the hard disk.
    static int KindFromDisplayName(std::string_view name, int modelFamily);
    // Whether the options text ("*opt?") names the kind's option code.
    static bool isFitted(int kind, std::string_view options);
    static std::string_view driveTypeName(int driveType);
    // 2 to 7 for "Floppy" to "RamDisk" (exact case); 0 for any other name.
    static int driveTypeFromName(std::string_view name);
};

}  // namespace corvix
