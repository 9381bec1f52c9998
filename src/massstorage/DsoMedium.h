// SPDX-License-Identifier: MIT
#pragma once

#include "massstorage/DsoFileEntry.h"
#include "massstorage/MediumStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvix {

class DeviceLink;
class ProgressWindow;

// One medium of the instrument as the explorer shows it: a classic memory card, floppy, hard
// or virtual disk (kind), or a newer-generation drive letter. It borrows the active device's
// link and fills its entries from the instrument's listing; nothing here is kept on the PC.
class DsoMedium {
public:
    // A classic medium of that kind.
    DsoMedium(DeviceLink& device, int kind);
    // A newer-generation drive.
    DsoMedium(DeviceLink& device, char driveLetter);

    // The word that names the medium in remote commands: the drive letter, or the kind's
    // command word ("CARD" for kind -1 and 0).
    std::string MediumWord() const;
    // The name shown: the display name member on newer instruments, else the kind's name.
    std::string DisplayName() const;
    bool isClassic() const;

    // Sends "DIRECTORY DISK,<word>,ACTION,SWITCH,'<path>'" (empty: the root) and keeps it.
    void SwitchDirectory(const std::string& path);
    // Classic: an empty path becomes the directory the instrument names, or "VIREON_1.DIR".
    void FindCurrentDirectory(const std::string& path, const std::string& commandWord);
    // Fills entries; 0 when the instrument did not get ready, else 1 (also for an absent
    // medium, whose list stays empty). progress may be null.
    int ListDirectory(const std::string& path, ProgressWindow* progress, int flags,
                      float timeoutSeconds);
    // Newer generation: fills drive type, label, space and access from "DIR? ... INFOS".
    void QueryDriveInfo(char driveLetter, DeviceLink& device);
    // The medium's state; null on failure (a classic reply under ten characters shows 10148).
    std::optional<MediumStatus> QueryMediumStatus();
    int RecallPanelFile(const std::string& fileName);
    int RecallOrExecuteFile(const std::string& fileName, const std::string& destination);
    std::string QueryMenuText();
    void PressFrontPanelKey(int keyCode);

    // The name a transfer uses for a file of the current directory: the bare name on
    // classic instruments, "C:\\DIR\\NAME" on newer ones; and the disk name with it.
    std::string remoteFileName(const std::string& fileName) const;
    std::string diskName() const;

    std::vector<DsoFileEntry> entries;
    char driveLetter = 'C';
    int driveType = 0;
    std::string volumeLabel;
    std::string displayName;
    uint64_t freeBytes = 0;
    uint64_t sizeBytes = 0;
    std::string accessText;
    std::string currentDirectory = "\\";
    int kind = -1;
    DeviceLink* device;

private:
    // The presence poll of a classic listing; false when no medium answers.
    bool mediumAnswers(ProgressWindow* progress);
    void readListing(int readAttempts, ProgressWindow* progress, int flags);
    int runOnInstrument(const std::string& command);
};

}  // namespace corvix
