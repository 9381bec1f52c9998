// SPDX-License-Identifier: MIT
#include "massstorage/DsoMedium.h"

#include "comm/BusKind.h"
#include "comm/DeviceLink.h"
#include "comm/LinkSettingsGuard.h"
#include "comm/LinkWait.h"
#include "massstorage/DirectoryListing.h"
#include "massstorage/DriveInformation.h"
#include "massstorage/ListingLineReader.h"
#include "massstorage/MediaKinds.h"
#include "shell/AppContext.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace corvix {

namespace {

constexpr int kChunkCapacity = 160;
constexpr int kFlushCapacity = 320;
constexpr int kCurrentDirectoryCapacity = 300;
constexpr int kReplyCapacity = 255;
constexpr int kDriveInfoCapacity = 511;
constexpr int kNovaReadAttempts = 30;
constexpr float kFlushTimeout = 0.01f;
constexpr float kListingTimeout = 0.3f;
constexpr float kNovaTimeoutAfterListing = 10.0f;
constexpr float kCommandTimeout = 10.0f;
constexpr float kMenuTextTimeout = 1.0f;
constexpr std::chrono::milliseconds kNotReadyPause{1000};
constexpr std::string_view kDefaultDirectory = "VIREON_1.DIR";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One read up to a line feed; nullopt when the link reports an error.
std::optional<std::string> readChunk(DeviceLink& link) {
    // The buffer is one byte larger and zeroed, so the text stays terminated even when the read
    // fills kChunkCapacity.
    char buffer[kChunkCapacity + 1] = {};
    link.ReadStringToLF(buffer, kChunkCapacity);
    int status = 0, error = 0, count = 0;
    link.GetStatus(status, error, count);
    if (error != 0) {
        return std::nullopt;
    }
    return std::string(buffer, std::min<std::size_t>(std::strlen(buffer), kChunkCapacity));
}

void step(ProgressWindow* progress) {
    if (progress != nullptr) {
        progress->stepIt();
    }
}

void setPosition(ProgressWindow* progress, int position) {
    if (progress != nullptr) {
        progress->setPos(position);
    }
}

// Classic paths lose one trailing and then one leading backslash ("\\DIR\\" -> "DIR").
std::string trimmedClassicPath(std::string path) {
    // Example: "\DIR\" loses its trailing backslash and then its leading one, giving "DIR". The
    // size guards leave short paths such as "\" untouched.
    if (path.size() > 2 && path.back() == '\\') {
        path.pop_back();
    }
    if (path.size() > 2 && path.front() == '\\') {
        path.erase(0, 1);
    }
    return path;
}

std::string formatCommand(std::string_view format, const std::string& argument) {
    // Only the first "%s" in the listing command is replaced by the argument.
    const std::size_t at = format.find("%s");
    return std::string(format.substr(0, at)) + argument + std::string(format.substr(at + 2));
}

}  // namespace

DsoMedium::DsoMedium(DeviceLink& link, int mediumKind) : kind(mediumKind), device(&link) {}

DsoMedium::DsoMedium(DeviceLink& link, char letter) : driveLetter(letter), device(&link) {}

bool DsoMedium::isClassic() const {
    // Model family 0 is the classic generation. Every other family uses drive letters and the
    // caller's display name.
    return device->ident.modelFamily == 0;
}

std::string DsoMedium::MediumWord() const {
    if (!isClassic()) {
        return std::string(1, driveLetter);
    }
    return std::string(MediaKinds::info(kind).commandWord);
}

std::string DsoMedium::DisplayName() const {
    if (!isClassic()) {
        return displayName;
    }
    return std::string(MediaKinds::info(kind).displayName);
}

void DsoMedium::SwitchDirectory(const std::string& path) {
    // An empty path switches to the root "\" and is also recorded as the current directory.
    currentDirectory = path.empty() ? "\\" : path;
    device->WriteString("DIRECTORY DISK," + MediumWord() + ",ACTION,SWITCH,'" + currentDirectory +
                        "'");
}

void DsoMedium::FindCurrentDirectory(const std::string& path, const std::string& commandWord) {
    // A pending reply is read and discarded before any DIR? query is sent.
    device->ReadReply(kCurrentDirectoryCapacity);
    std::string found = path;
    if (found.empty()) {
        found = kDefaultDirectory;
        device->WriteString("DIR? DISK," + commandWord);
        const std::string reply = device->ReadReply(kCurrentDirectoryCapacity);
        const std::size_t at = reply.find("Directory ");
        if (at != std::string::npos) {
            // The start index 10 is the length of "Directory ". For "... Directory MYDIR.DIR ..."
            // the name is "MYDIR.DIR". Without a following space, or with an empty name,
            // kDefaultDirectory is used.
            const std::size_t start = at + 10;
            const std::size_t space = reply.find(' ', start);
            if (space != std::string::npos && space != start) {
                found = reply.substr(start, space - start);
            }
        }
    }
    SwitchDirectory(found);
}

int DsoMedium::ListDirectory(const std::string& path, ProgressWindow* progress, int flags,
                             float timeoutSeconds) {
    // Stale bytes are drained with a very short timeout before the real timeout is set. The
    // instrument then gets two chances, one second apart, to report operation complete.
    entries.clear();
    device->SetTimeout(kFlushTimeout);
    uint8_t flush[kFlushCapacity];
    device->ReadBinary(flush, kFlushCapacity);
    device->SetTimeout(timeoutSeconds);
    if (device->busKind == kBusRs232) {
        device->DeviceClear();
    }
    if (!device->WaitForOPC()) {
        LinkWait::pause(kNotReadyPause);
        if (!device->WaitForOPC()) {
            // 0 is returned only when the instrument stays busy. In every other case 1 is
            // returned, even when the medium is absent and entries stays empty.
            return 0;
        }
    }
    LinkSettingsGuard settings(*device);
    settings.saveHeaderMode();
    // Headers are switched off so listing lines arrive without a command prefix. The header mode
    // is saved just before this.
    device->WriteString("CHDR OFF");
    device->SetTimeout(kListingTimeout);
    int readAttempts = kNovaReadAttempts;
    if (!isClassic()) {
        if (currentDirectory.empty()) {
            currentDirectory = "\\";
        }
        device->WriteString(std::string("DIR? DISK,") + driveLetter + ",'" + currentDirectory +
                            "'");
    } else {
        const MediaKindInfo& info = MediaKinds::info(kind);
        const std::string trimmed = trimmedClassicPath(path);
        FindCurrentDirectory(trimmed, std::string(info.commandWord));
        // With no medium, listing is skipped and only the post-listing timeout is applied.
        if (!mediumAnswers(progress)) {
            device->SetTimeout(info.timeoutAfterListing);
            return 1;
        }
        setPosition(progress, info.progressListed);
        device->WriteString(formatCommand(info.listingCommand, trimmed));
        readAttempts = info.listingReadAttempts;
    }
    readListing(readAttempts, progress, flags);
    device->SetTimeout(isClassic() ? MediaKinds::info(kind).timeoutAfterListing
                                   : kNovaTimeoutAfterListing);
    return 1;
}

// Each reply is lowercased. "none" means the medium is absent and any other non-empty reply means
// it is present. Empty reads are retried up to presenceAttempts times, and exhausting them counts
// as absent.
bool DsoMedium::mediumAnswers(ProgressWindow* progress) {
    const MediaKindInfo& info = MediaKinds::info(kind);
    device->WriteString(std::string(info.presenceQuery));
    setPosition(progress, 2);
    for (int attempt = 0; attempt < info.presenceAttempts; ++attempt) {
        char buffer[kChunkCapacity + 1] = {};
        device->ReadStringToLF(buffer, kChunkCapacity);
        const std::string reply = lower(buffer);
        step(progress);
        if (reply.find("none") != std::string::npos) {
            return false;
        }
        if (!reply.empty()) {
            return true;
        }
    }
    return false;
}

void DsoMedium::readListing(int readAttempts, ProgressWindow* progress, int flags) {
    // Only model family 1 parses the newer entry-line format; other families use the classic
    // columns.
    DirectoryListing listing(device->ident.modelFamily == 1, flags);
    ListingLineReader lines(
        [&] {
            auto chunk = readChunk(*device);
            step(progress);
            return chunk;
        },
        readAttempts, device->busKind == kBusRs232);
    // An empty line ends the listing. After a trailer line, one further chunk is read and
    // discarded.
    while (const auto line = lines.next()) {
        if (line->empty()) {
            break;
        }
        if (!listing.takeLine(*line)) {
            readChunk(*device);
            break;
        }
    }
    entries = listing.takeEntries();
}

void DsoMedium::QueryDriveInfo(char letter, DeviceLink& link) {
    driveLetter = letter;
    device = &link;
    LinkSettingsGuard settings(link);
    settings.saveTimeout();
    link.SetTimeout(kCommandTimeout);
    // Header-off and the INFOS query go out as one command string, so the reply carries no header.
    link.WriteString(std::string("CHDR OFF;DIR? DISK,") + letter + ",INFOS");
    const DriveInformation info = DriveInformation::parse(link.ReadReply(kDriveInfoCapacity));
    driveType = info.driveType;
    volumeLabel = info.volumeLabel;
    freeBytes = info.freeBytes;
    sizeBytes = info.sizeBytes;
    accessText = info.accessText;
}

std::optional<MediumStatus> DsoMedium::QueryMediumStatus() {
    if (!isClassic()) {
        QueryDriveInfo(driveLetter, *device);
        MediumStatus status;
        // Any drive type below kDriveFloppy, including 0 for an unparsed reply, is reported as
        // "NONE".
        status.statusText = driveType >= kDriveFloppy ? "OK" : "NONE";
        status.accessText = accessText;
        status.freeBytes = freeBytes;
        status.sizeBytes = sizeBytes;
        return status;
    }
    // An unknown classic kind returns nullopt silently. A reply that cannot be parsed shows an
    // error message and then also returns nullopt.
    if (!MediaKinds::isKind(kind)) {
        return std::nullopt;
    }
    device->WriteString(std::string(MediaKinds::info(kind).presenceQuery));
    auto status = MediumStatus::parseClassic(device->ReadReply(kReplyCapacity), kind);
    if (!status) {
        ui().showMessage(text(StringId::CannotAccessMediaData), MessageIcon::Error);
    }
    return status;
}

int DsoMedium::runOnInstrument(const std::string& command) {
    // The device is cleared before the command. The single reply is read and discarded, and 1 is
    // always returned.
    device->DeviceClear();
    LinkSettingsGuard settings(*device);
    settings.saveTimeout();
    device->SetTimeout(kCommandTimeout);
    device->WriteString(command);
    device->ReadReply(kReplyCapacity);
    return 1;
}

int DsoMedium::RecallPanelFile(const std::string& fileName) {
    return runOnInstrument("RECALL_PANEL DISK," + MediumWord() + ",FILE,'" + fileName + "';ALST?");
}

int DsoMedium::RecallOrExecuteFile(const std::string& fileName, const std::string& destination) {
    if (destination.empty()) {
        return runOnInstrument("EXECUTE DISK," + MediumWord() + ",FILE,'" + fileName + "';ALST?");
    }
    // With a destination, the newer generation always names the disk "HDD" rather than the drive
    // letter.
    const std::string disk = isClassic() ? MediumWord() : "HDD";
    return runOnInstrument(destination + ":RECALL DISK," + disk + ",FILE,'" + fileName + "';ALST?");
}

std::string DsoMedium::QueryMenuText() {
    LinkSettingsGuard settings(*device);
    settings.saveTimeout();
    device->SetTimeout(kMenuTextTimeout);
    device->WriteString("$$SY_MENU_TEXT?");
    std::string reply = device->ReadReply(kReplyCapacity);
    // The device is cleared after the reply is read.
    device->DeviceClear();
    return reply;
}

void DsoMedium::PressFrontPanelKey(int keyCode) {
    device->WriteString("$$SY_FP " + std::to_string(keyCode));
}

std::string DsoMedium::diskName() const {
    return isClassic() ? MediumWord() : "HDD";
}

// A newer file name is made absolute, with a backslash added when the directory lacks one. Drive
// 'D' with directory "\WAVES" and "a.trc" gives "D:\WAVES\a.trc".
std::string DsoMedium::remoteFileName(const std::string& fileName) const {
    if (isClassic()) {
        return fileName;
    }
    std::string directory = currentDirectory.empty() ? "\\" : currentDirectory;
    if (directory.back() != '\\') {
        directory += '\\';
    }
    return std::string(1, driveLetter) + ":" + directory + fileName;
}

}  // namespace corvix
