// SPDX-License-Identifier: MIT
#include "massstorage/FileOperations.h"

#include "comm/DeviceLink.h"
#include "comm/InstrumentError.h"
#include "comm/InstrumentTransfer.h"
#include "comm/LinkSettingsGuard.h"
#include "massstorage/MediaKinds.h"
#include "massstorage/RemoteNames.h"
#include "shell/AppContext.h"
#include "shell/PartialFile.h"
#include "shell/ProgressWindow.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace corvix {

namespace {

// Seconds a directory listing may take when replaceCheck, targetName or deleteDirectory re-read a
// directory.
constexpr float kListingTimeout = 3.0f;
// Most characters read for a short reply, such as the execution error register or a drive query
// whose reply is discarded.
constexpr int kReplyCapacity = 255;
constexpr int kFileDateCapacity = 299;
// Free space at or above this counts as room for any file in checkMedium, so the size comparison
// is made only below it.
constexpr uint64_t kFourGiB = 1ull << 32;
// Caps the groups groupedSize forms; starting from one group, it inserts at most six separators.
constexpr int kMostGroups = 7;

// One format command of formatMedium, with the link timeout in seconds that is set before the
// command is written.
struct FormatStep {
    float timeout;
    const char* command;
};

// The display name when there is one, else the word remote commands use for the medium.
std::string mediumName(const DsoMedium& medium) {
    return medium.DisplayName().empty() ? medium.MediumWord() : medium.DisplayName();
}

// Keeps the ids' order, because callers decode the result of choose as an index into this list.
std::vector<std::string> buttons(std::initializer_list<StringId> ids) {
    std::vector<std::string> result;
    for (StringId id : ids) {
        result.emplace_back(text(id));
    }
    return result;
}

// Reads a local file whole; false with errno's cause when it cannot be read.
bool readLocal(const std::string& path, std::vector<uint8_t>& content, int& cause) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        cause = errno;
        return false;
    }
    // Reads to the end of the stream; an empty file gives an empty vector and still returns true.
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A local file's last write, "13-DEC-2026 06:07:35".
std::string lastWriteText(const std::string& path) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    struct stat info {};
    std::tm local{};
    // A file stat cannot see, or a failed conversion, gives an empty text rather than a date.
    if (stat(path.c_str(), &info) != 0 || localtime_r(&info.st_mtime, &local) == nullptr) {
        return {};
    }
    char textBuffer[40];
    // The % 12 keeps the month index inside the table.
    std::snprintf(textBuffer, sizeof textBuffer, "%02d-%s-%d %02d:%02d:%02d", local.tm_mday,
                  kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return textBuffer;
}

// The explorer's label of a newer drive: "<type> Disk (X:)" without a volume label, else the label
// itself; a label starting with two backslashes is split at its last backslash, so "\\host\share"
// becomes "share on host (X:)".
std::string novaItemText(const DsoMedium& medium) {
    const std::string letter = std::string(" (") + medium.driveLetter + ":)";
    const std::string& label = medium.volumeLabel;
    if (label.empty()) {
        return std::string(MediaKinds::driveTypeName(medium.driveType)) + " Disk" + letter;
    }
    if (label.rfind("\\\\", 0) == 0) {
        const std::size_t last = label.rfind('\\');
        return label.substr(last + 1) + " on " + label.substr(2, last - 2) + letter;
    }
    return label + letter;
}

}  // namespace

std::vector<DsoMedium> FileOperations::DiscoverMedia(DeviceLink& link) {
    std::vector<DsoMedium> media;
    // Family 0 lists the classic kinds whose options the identification reports as fitted, without
    // sending a query; other families query each drive letter.
    if (link.ident.modelFamily == 0) {
        for (int kind = 0; kind < MediaKinds::kCount; ++kind) {
            if (MediaKinds::isFitted(kind, link.ident.options)) {
                media.emplace_back(link, kind);
            }
        }
        return media;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        DsoMedium medium(link, letter);
        // Each of the 26 letters costs one drive query; only types from kDriveFloppy to
        // kDriveRamDisk are kept.
        medium.QueryDriveInfo(letter, link);
        if (medium.driveType >= kDriveFloppy && medium.driveType <= kDriveRamDisk) {
            medium.displayName = novaItemText(medium);
            media.push_back(std::move(medium));
        }
    }
    return media;
}

// A null separator becomes empty, so the digits stay ungrouped; grouping works on the absolute
// value and the sign is prefixed afterwards.
std::string FileOperations::decimalSize(long long bytes) {
    const char* separator = std::localeconv()->thousands_sep;
    const std::string sep = separator != nullptr ? separator : "";
    std::string digits = std::to_string(bytes < 0 ? -bytes : bytes);
    // Inserting from the right keeps the indices left of each insertion valid: with "," the digits
    // 1234567 become "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, sep);
    }
    return (bytes < 0 ? "-" : "") + digits;
}

std::string FileOperations::groupedSize(uint64_t bytes) {
    std::string digits = std::to_string(bytes);
    int groups = 1;
    // Example: "1234567" gets a quote at 4, then at 1, giving "1'234'567"; the loop stops once
    // three or fewer digits remain in front.
    for (std::size_t at = digits.size(); at > 3 && groups < kMostGroups; at -= 3, ++groups) {
        digits.insert(at - 3, "'");
    }
    return digits;
}

// True only when a status came back, the medium is neither write-protected nor absent, and the
// file fits; each of these refusals shows its own message.
bool FileOperations::checkMedium(DsoMedium& medium, uint64_t length, const std::string& localPath) {
    const auto status = medium.QueryMediumStatus();
    if (!status) {
        return false;
    }
    if (status->writeProtected()) {
        ui().showMessage(text(StringId::TargetWriteProtected), MessageIcon::Error);
        return false;
    }
    if (status->absent()) {
        ui().showMessage(text(StringId::TargetNotInserted), MessageIcon::Error);
        return false;
    }
    // The comparison is strict, so a file exactly as long as the free space is refused, while free
    // space of 4 GiB or more passes any length.
    if (status->freeBytes >= kFourGiB || length < status->freeBytes) {
        return true;
    }
    // The free space is grouped with quotes, while the file length uses the locale's separator.
    ui().showMessage(formatText(text(StringId::FileDoesNotFit), localPath.c_str(),
                                decimalSize(static_cast<long long>(length)).c_str(),
                                mediumName(medium).c_str(), groupedSize(status->freeBytes).c_str()),
                     MessageIcon::Error);
    return false;
}

bool FileOperations::sendFile(DsoMedium& medium, const std::string& localPath,
                              const std::string& remoteName) {
    std::vector<uint8_t> content;
    int cause = 0;
    // The whole file is read into memory before any check, and its size is what checkMedium
    // compares.
    if (!readLocal(localPath, content, cause)) {
        ui().showMessage(
            formatText(text(StringId::ErrorReadingLocalFile), localPath.c_str(), cause),
            MessageIcon::Error);
        return false;
    }
    // An empty local file is refused without a message.
    if (content.empty() || !checkMedium(medium, content.size(), localPath)) {
        return false;
    }
    WaitCursor wait(ui());
    InstrumentTransfer transfer(m_link);
    // The remote name is resolved against the medium's current directory, so sendFiles switches
    // directory before calling this.
    return transfer.WriteRemoteFile(content, medium.diskName(), medium.remoteFileName(remoteName));
}

FileOperations::ReplaceAnswer FileOperations::replaceCheck(DsoMedium& medium,
                                                           const std::string& localPath,
                                                           const std::string& target) {
    // The directory is re-listed on each call, so a file sent earlier in the same batch is found
    // as existing; the listing's result is not checked, and whatever entries it leaves decide.
    medium.ListDirectory(medium.currentDirectory, nullptr, kListFiles, kListingTimeout);
    const auto existing = std::find_if(
        medium.entries.begin(), medium.entries.end(),
        [&](const DsoFileEntry& entry) { return RemoteNames::sameName(entry.name, target); });
    // With no file of that name, replacing needs no question.
    if (existing == medium.entries.end()) {
        return kReplaceYes;
    }
    std::vector<uint8_t> content;
    int cause = 0;
    // An unreadable local file is answered No, so sendFiles skips it without reaching sendFile.
    if (!readLocal(localPath, content, cause)) {
        return kReplaceNo;
    }
    // A file beyond 32-bit size gets a message and is answered No.
    if (content.size() > UINT32_MAX) {
        ui().showMessage(formatText(text(StringId::FileTooLarge), target.c_str()));
        return kReplaceNo;
    }
    // Newer instruments show sizes grouped with quotes, classic ones with the locale's separator.
    const bool nova = !medium.isClassic();
    const std::string oldSize =
        nova ? groupedSize(static_cast<uint64_t>(existing->size())) : decimalSize(existing->size());
    const std::string newSize =
        nova ? groupedSize(content.size()) : decimalSize(static_cast<long long>(content.size()));
    const int answer = ui().choose(
        formatText(text(StringId::ReplaceQuestion), target.c_str(), oldSize.c_str(),
                   existing->dateTime.c_str(), newSize.c_str(), lastWriteText(localPath).c_str()),
        buttons({StringId::YesButton, StringId::YesToAllButton, StringId::NoButton,
                 StringId::CancelButton}),
        text(StringId::ConfirmFileReplace));
    // The button index matches the enum values 0 to 3; any negative result is taken as Cancel.
    return answer < 0 ? kReplaceCancel : static_cast<ReplaceAnswer>(answer);
}

std::string FileOperations::targetName(DsoMedium& medium, const std::string& localPath) {
    const std::string name = RemoteNames::fileNameOf(localPath);
    // Newer drives keep the local name; a classic name already in short form still passes through
    // shortName, with no taken names.
    if (!medium.isClassic() || RemoteNames::isShortName(name)) {
        return medium.isClassic() ? RemoteNames::shortName(name, {}) : name;
    }
    // A classic long name needs the current directory's names, so the short form it gets is not
    // one already taken.
    medium.ListDirectory(medium.currentDirectory, nullptr, kListFiles, kListingTimeout);
    std::vector<std::string> taken;
    for (const DsoFileEntry& entry : medium.entries) {
        taken.push_back(entry.name);
    }
    const std::string shortName = RemoteNames::shortName(name, taken);
    // Either way a message follows: when no short name is free the file is skipped, otherwise the
    // message names the short name the file goes under.
    if (shortName.empty()) {
        ui().showMessage(formatText(text(StringId::NoShortNameLeft), name.c_str()),
                         MessageIcon::Error);
    } else {
        ui().showMessage(
            formatText(text(StringId::SentUnderShortName), name.c_str(), shortName.c_str()));
    }
    return shortName;
}

int FileOperations::sendFiles(DsoMedium& medium, const std::string& directory,
                              const std::vector<std::string>& localPaths,
                              std::vector<std::string>* sentNames) {
    // Every file goes into this directory; the switch happens once, before the progress window
    // opens.
    medium.SwitchDirectory(directory);
    // The range is the file count plus three: position 1 before the loop, then i + 2 for file i,
    // so three files step through 2 to 4 within 0 to 6.
    ProgressWindow progress(ui(), text(StringId::FileTransferProgress), text(StringId::PleaseWait),
                            0, static_cast<int>(localPaths.size()) + 3, 1, false);
    progress.setPos(1);
    bool yesToAll = false;
    int sent = 0;
    for (std::size_t i = 0; i < localPaths.size(); ++i) {
        progress.setPos(static_cast<int>(i) + 2);
        const std::string name = targetName(medium, localPaths[i]);
        // With no short name left, targetName has already shown its message, and the file is
        // neither sent nor counted.
        if (name.empty()) {
            continue;
        }
        const ReplaceAnswer answer =
            yesToAll ? kReplaceYesToAll : replaceCheck(medium, localPaths[i], name);
        if (answer == kReplaceCancel) {
            break;
        }
        // Yes to all stays set because each later answer is itself kReplaceYesToAll.
        yesToAll = answer == kReplaceYesToAll;
        // Yes and Yes to all send; a failed send is neither counted nor recorded, so sentNames
        // holds only files that arrived.
        if (answer != kReplaceNo && sendFile(medium, localPaths[i], name)) {
            ++sent;
            if (sentNames != nullptr) {
                sentNames->push_back(name);
            }
        }
    }
    return sent;
}

bool FileOperations::writeLocal(const std::string& path, const std::vector<uint8_t>& content) {
    // Writes to the partial file's own path, and only commit places the content at path; an early
    // return never reaches commit.
    PartialFile file(path);
    {
        std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
        if (!out) {
            ui().showMessage(formatText(text(StringId::CannotOpenDestination), path.c_str()),
                             MessageIcon::Error);
            return false;
        }
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        // Closing flushes, so a failed write also shows up in the check after it.
        out.close();
        if (!out) {
            ui().showMessage(formatText(text(StringId::FileException), errno, path.c_str()),
                             MessageIcon::Error);
            return false;
        }
    }
    return file.commit();
}

std::string FileOperations::remoteDate(DsoMedium& medium, const std::string& name) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Asks the instrument for this one file's entry; the reply is parsed as
    // "day.month.year,hour:minute,".
    m_link.WriteString("DIR? DISK," + medium.diskName() + ",FILE,\"" + medium.remoteFileName(name) +
                       "\"");
    const std::string reply = m_link.ReadReply(kFileDateCapacity);
    int day = 0, month = 1, year = 1900, hour = 0, minute = 0;
    // Fields sscanf cannot read keep their starting values, so an unparsable reply gives
    // "00-JAN-1900 00:00".
    std::sscanf(reply.c_str(), "%d.%d.%d,%d:%d,", &day, &month, &year, &hour, &minute);
    char date[48];
    std::snprintf(date, sizeof date, "%02d-%s-%d %02d:%02d", day,
                  kMonths[(month >= 1 && month <= 12 ? month : 1) - 1], year, hour, minute);
    return date;
}

FileOperations::ReplaceAnswer FileOperations::localReplaceCheck(DsoMedium& medium,
                                                                const std::string& name,
                                                                const std::string& path,
                                                                std::size_t received) {
    struct stat info {};
    // Classic media never ask and simply replace; a local path that stat cannot see needs no
    // question either.
    if (medium.isClassic() || stat(path.c_str(), &info) != 0) {
        return kReplaceYes;
    }
    // The local size uses the locale's separator, the received size plain digits, and the remote
    // date costs one more query on the link.
    const int answer =
        ui().choose(formatText(text(StringId::LocalReplaceQuestion), path.c_str(),
                               decimalSize(static_cast<long long>(info.st_size)).c_str(),
                               lastWriteText(path).c_str(), std::to_string(received).c_str(),
                               remoteDate(medium, name).c_str()),
                    buttons({StringId::YesButton, StringId::YesToAllButton, StringId::NoButton,
                             StringId::CancelButton}),
                    text(StringId::ConfirmFileReplace));
    return answer < 0 ? kReplaceCancel : static_cast<ReplaceAnswer>(answer);
}

bool FileOperations::fetchOne(DsoMedium& medium, const std::string& name, const std::string& folder,
                              ReplaceAnswer& replace) {
    // The check comes before the transfer, so a refused name costs no read.
    if (!RemoteNames::isSafeLocalName(name)) {
        ui().showMessage(formatText(text(StringId::UnsafeRemoteName), name.c_str()),
                         MessageIcon::Error);
        return false;
    }
    std::vector<uint8_t> content;
    InstrumentTransfer transfer(m_link);
    // The file is read before the replace question so its size can be shown; a No then discards
    // the downloaded data.
    if (!transfer.ReadRemoteFile(content, medium.diskName(), medium.remoteFileName(name))) {
        ui().showMessage(formatText(text(StringId::TransferFileFailed), name.c_str()),
                         MessageIcon::Error);
        return false;
    }
    const std::string path = folder + "/" + name;
    // Yes to all from an earlier file skips the question; a No holds only for this file, because
    // the next call asks again.
    if (replace != kReplaceYesToAll) {
        replace = localReplaceCheck(medium, name, path, content.size());
    }
    // Cancel stays in replace, which ends the loop in fetchFiles.
    if (replace == kReplaceNo || replace == kReplaceCancel) {
        return false;
    }
    return writeLocal(path, content);
}

int FileOperations::fetchFiles(DsoMedium& medium, const std::vector<std::string>& names,
                               const std::string& folder) {
    if (names.empty()) {
        ui().showMessage(text(StringId::SelectDsoFilesFirst), MessageIcon::Warning);
        return 0;
    }
    ProgressWindow progress(ui(), text(StringId::FileTransferProgress), text(StringId::PleaseWait),
                            0, static_cast<int>(names.size()) + 3, 1, false);
    progress.setPos(1);
    int fetched = 0;
    ReplaceAnswer replace = kReplaceYes;
    // Stops after the file answered with Cancel; the progress steps as in sendFiles.
    for (std::size_t i = 0; i < names.size() && replace != kReplaceCancel; ++i) {
        progress.setPos(static_cast<int>(i) + 2);
        fetched += fetchOne(medium, names[i], folder, replace) ? 1 : 0;
    }
    return fetched;
}

bool FileOperations::deleteFiles(DsoMedium& medium, const std::vector<std::string>& names) {
    if (names.empty()) {
        return true;
    }
    const std::string question =
        names.size() > 1
            ? formatText(text(StringId::DeleteFilesQuestion), static_cast<int>(names.size()))
            : formatText(text(StringId::DeleteFileQuestion), names[0].c_str());
    // Only Yes deletes; No and Cancel return true because nothing failed.
    if (ui().ask(question, QuestionButtons::YesNoCancel) != Answer::Yes) {
        return true;
    }
    InstrumentTransfer transfer(m_link);
    bool failed = false;
    for (const std::string& name : names) {
        // The delete call is evaluated before the ||, so every name is tried even after a failure,
        // and failed stays true once set.
        failed = transfer.DeleteRemoteFile(medium, name) != 0 || failed;
    }
    if (failed) {
        ui().showMessage(text(StringId::FilesNotDeleted), MessageIcon::Error);
    }
    return !failed;
}

bool FileOperations::createDirectory(DsoMedium& medium, const std::string& name) {
    if (medium.isClassic()) {
        ui().showMessage(text(StringId::NovaOnly), MessageIcon::Error);
        return false;
    }
    if (!RemoteNames::isSafeDirectoryName(name)) {
        ui().showMessage(formatText(text(StringId::BadDirectoryName), name.c_str()),
                         MessageIcon::Error);
        return false;
    }
    // Builds "DIR DISK,X,ACTION,CREATE,'X:<current directory>\<name>'"; the outcome is read from
    // the execution error register, where 0 means success.
    m_link.WriteString(std::string("DIR DISK,") + medium.driveLetter + ",ACTION,CREATE,'" +
                       medium.driveLetter + ":" + medium.currentDirectory + "\\" + name + "'");
    return readExecutionError() == 0;
}

bool FileOperations::deleteDirectory(DsoMedium& medium, const std::string& path) {
    if (medium.isClassic()) {
        ui().showMessage(text(StringId::NovaOnly), MessageIcon::Error);
        return false;
    }
    // Lists a copy, so the medium shown keeps its entries and current directory.
    DsoMedium probe = medium;
    probe.currentDirectory = path;
    // Lists with kListAll, not the kListFiles used elsewhere; any entry returned blocks the
    // delete.
    probe.ListDirectory(path, nullptr, kListAll, kListingTimeout);
    if (!probe.entries.empty()) {
        ui().showMessage(
            formatText(text(StringId::DirectoryNotEmpty), medium.driveLetter, path.c_str()),
            MessageIcon::Error);
        return false;
    }
    // Uses the path passed in rather than the current directory, in double quotes.
    m_link.WriteString(std::string("DIR DISK,") + medium.driveLetter + ",ACTION,DELETE,\"" +
                       medium.driveLetter + ":" + path + "\"");
    return readExecutionError() == 0;
}

int FileOperations::readExecutionError() {
    // Sends the execution register query and returns the code parsed from its reply; callers treat
    // 0 as no error.
    m_link.WriteString("EXR?");
    return InstrumentError::fromReply(InstrumentError::Register::Execution,
                                      m_link.ReadReply(kReplyCapacity))
        .code();
}

int FileOperations::chooseFormat(DsoMedium& medium, int choice) {
    const std::string name = mediumName(medium);
    // Three cases: a classic card or virtual disk gets one yes/no question, newer and classic
    // floppies get a choice, and every other medium is refused.
    const bool novaFloppy = !medium.isClassic() && medium.driveType == kDriveFloppy;
    const bool classicFloppy = medium.isClassic() && medium.kind == kFloppyDisk;
    const bool plain =
        medium.isClassic() && (medium.kind == kMemoryCard || medium.kind == kVirtualDisk);
    if (plain) {
        const bool yes = ui().ask(formatText(text(StringId::FormatCardQuestion), name.c_str()),
                                  QuestionButtons::YesNo) == Answer::Yes;
        // The card and virtual disk steps in formatMedium ignore the value; kHighOrQuick only
        // signals the yes.
        return yes ? kHighOrQuick : kAsk;
    }
    if (!novaFloppy && !classicFloppy) {
        ui().showMessage(formatText(text(StringId::CannotFormatMedium), name.c_str()),
                         MessageIcon::Error);
        return kAsk;
    }
    // A choice passed in skips the dialog but not the final "Are you sure".
    if (choice == kAsk) {
        const std::string question =
            formatText(text(novaFloppy ? StringId::FormatDriveKind : StringId::FormatFloppyDensity),
                       name.c_str());
        choice = ui().choose(
            question, novaFloppy ? buttons({StringId::QuickFormatButton, StringId::FullFormatButton,
                                            StringId::CancelButton})
                                 : buttons({StringId::HighDensityButton, StringId::LowDensityButton,
                                            StringId::CancelButton}));
        // Only button index 0 or 1 counts; Cancel's index 2 or a negative result stops.
        if (choice != kHighOrQuick && choice != kLowOrFull) {
            return kAsk;
        }
    }
    return ui().ask(text(StringId::AreYouSure), QuestionButtons::YesNo) == Answer::Yes ? choice
                                                                                       : kAsk;
}

bool FileOperations::formatMedium(DsoMedium& medium, int choice) {
    // chooseFormat lets no other newer medium through, so !isClassic below means a newer floppy.
    choice = chooseFormat(medium, choice);
    if (choice == kAsk) {
        return false;
    }
    WaitCursor wait(ui());
    // The link timeout is saved here and restored after the error read, because the format steps
    // set long timeouts.
    LinkSettingsGuard settings(m_link);
    settings.saveTimeout();
    const bool novaFloppy = !medium.isClassic();
    static constexpr FormatStep kCard = {10.0f, "EXR?;FORMAT_CARD"};
    static constexpr FormatStep kFloppy[] = {{100.0f, "EXR?;FORMAT_FLOPPY HD"},
                                             {100.0f, "EXR?;FORMAT_FLOPPY DD"}};
    static constexpr FormatStep kNovaFloppy[] = {{30.0f, "FORMAT_FLOPPY QUICK"},
                                                 {100.0f, "FORMAT_FLOPPY FULL"}};
    static constexpr FormatStep kVirtualDiskStep = {1.0f, "EXR?;FORMAT_VDISK"};
    // The card step is the default and is what a classic memory card uses.
    FormatStep step = kCard;
    if (novaFloppy) {
        // Before a newer floppy is formatted, drive C's current directory is queried and its reply
        // discarded.
        m_link.WriteString("DIR? DISK,C,CURRENT");
        m_link.ReadReply(kReplyCapacity);
        // choice is 0 or 1 here and picks quick or full; a classic floppy picks HD or DD the same
        // way.
        step = kNovaFloppy[choice];
    } else if (medium.kind == kFloppyDisk) {
        step = kFloppy[choice];
    } else if (medium.kind == kVirtualDisk) {
        step = kVirtualDiskStep;
    }
    m_link.SetTimeout(step.timeout);
    // Classic commands begin with EXR?, so they produce a reply that is read off before
    // readExecutionError sends its own query; the newer commands contain no query, so no reply is
    // read.
    m_link.WriteString(step.command);
    if (!novaFloppy) {
        m_link.ReadReply(kReplyCapacity);
    }
    const int error = readExecutionError();
    settings.restoreTimeout();
    return reportFormat(medium, error);
}

bool FileOperations::reportFormat(DsoMedium& medium, int error) {
    const std::string name = mediumName(medium);
    // On success, a newer instrument's drive A current directory is queried and the reply
    // discarded; nothing is shown.
    if (error == 0) {
        if (!medium.isClassic()) {
            m_link.WriteString("DIR? DISK,A,CURRENT");
            m_link.ReadReply(kReplyCapacity);
        }
        return true;
    }
    // Codes 53, 50 and 54 have their own messages naming the medium; any other code shows the
    // generic one with the number.
    const StringId id = error == 53   ? StringId::FormatWriteProtected
                        : error == 50 ? StringId::FormatNotPresent
                        : error == 54 ? StringId::FormatDamaged
                                      : StringId::FormatError;
    ui().showMessage(id == StringId::FormatError ? formatText(text(id), name.c_str(), error)
                                                 : formatText(text(id), name.c_str()),
                     MessageIcon::Error);
    return false;
}

bool FileOperations::showProperties(DsoMedium& medium) {
    const auto status = medium.QueryMediumStatus();
    if (!status) {
        return false;
    }
    std::string message =
        formatText(text(StringId::MediumProperties), status->accessText.c_str(),
                   groupedSize(status->freeBytes).c_str(), groupedSize(status->sizeBytes).c_str());
    // The battery line is added only for a classic memory card.
    if (medium.isClassic() && medium.kind == kMemoryCard) {
        message += text(StringId::BatteryStatus) + status->batteryText;
    }
    // Shows the access text and the free and total sizes grouped with quotes, captioned with the
    // medium's name.
    ui().showMessage(message, MessageIcon::Information,
                     formatText(text(StringId::PropertiesCaption), mediumName(medium).c_str()));
    return true;
}

}  // namespace corvix
