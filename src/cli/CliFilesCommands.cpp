// SPDX-License-Identifier: MIT
#include "cli/CliFilesCommands.h"

#include <algorithm>
#include <filesystem>

#include "cli/CliCommands.h"
#include "comm/DeviceLink.h"
#include "comm/LinkSettingsGuard.h"
#include "massstorage/FileOperations.h"
#include "massstorage/RemoteNames.h"
#include "shell/AppContext.h"
#include "shell/ConsoleUserInterface.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// How long a directory listing may take in list().
constexpr float kListingTimeout = 3.0f;
// Largest reply read for the current-directory query.
constexpr int kReplyCapacity = 255;
// Classic media are not asked for their current directory; this name is used for them.
constexpr std::string_view kClassicDefaultDirectory = "VIREON_1.DIR";

// Takes an option out of the words; true when it was there.
bool takeOption(std::vector<std::string>& words, const std::string& option) {
    const auto found = std::find(words.begin(), words.end(), option);
    if (found == words.end()) {
        return false;
    }
    words.erase(found);
    return true;
}

std::string sizeText(const DsoFileEntry& entry) {
    if (entry.isDirectory) {
        return "<DIR>";
    }
    // A size64 of -1 means no 64-bit size came, so the 32-bit size is shown instead.
    return entry.size64 != -1 ? FileOperations::groupedSize(static_cast<uint64_t>(entry.size64))
                              : FileOperations::decimalSize(entry.size32);
}

}  // namespace

int CliFilesCommands::failed(const std::string& what) {
    ui().showMessage(what, MessageIcon::Error);
    return CliCommands::kFailed;
}

int CliFilesCommands::usage(const std::string& problem) {
    ui().showMessage(problem, MessageIcon::Error);
    return CliCommands::kUsage;
}

int CliFilesCommands::files(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    // --yes may appear anywhere among the words. It only affects a console interface; other
    // interfaces are left as they are.
    if (takeOption(words, "--yes")) {
        if (auto* console = dynamic_cast<ConsoleUserInterface*>(&ui())) {
            console->setAssumeYes(true);
        }
    }
    // The first remaining word is the action. Each branch below also checks how many words follow
    // it, and anything unmatched ends in the usage message.
    const std::string action = words.empty() ? "" : words.front();
    if (!words.empty()) {
        words.erase(words.begin());
    }
    if (action == "media" && words.empty()) {
        return media();
    }
    if (action == "ls" && words.size() <= 1) {
        return list(words);
    }
    if ((action == "get" || action == "put" || action == "rm") && !words.empty()) {
        return action == "get" ? get(words) : action == "put" ? put(words) : remove(words);
    }
    if ((action == "mkdir" || action == "rmdir") && words.size() == 1) {
        return makeDirectory(words, action == "mkdir");
    }
    if (action == "props" && words.size() == 1) {
        return properties(words);
    }
    if (action == "format") {
        int choice = FileOperations::kAsk;
        // Only one formatting option is taken out. A second one stays among the words, so the size
        // check below fails and usage is shown.
        if (takeOption(words, "--quick")) {
            choice = FileOperations::kHighOrQuick;
        } else if (takeOption(words, "--full")) {
            choice = FileOperations::kLowOrFull;
        } else if (const auto at = std::find(words.begin(), words.end(), "--density");
                   at != words.end() && at + 1 != words.end() &&
                   (at[1] == "high" || at[1] == "low")) {
            choice = at[1] == "high" ? FileOperations::kHighOrQuick : FileOperations::kLowOrFull;
            words.erase(at, at + 2);
        }
        if (words.size() == 1) {
            return format(words, choice);
        }
    }
    return usage(std::string("usage: corvix-cli ") + kUsage);
}

bool CliFilesCommands::open() {
    // The link is asked for on each open(). Identification learns the instrument's kind with its
    // own timeout and then restores the link's timeout.
    m_device = m_link();
    if (m_device == nullptr) {
        return false;
    }
    const float timeout = m_device->GetTimeout();
    m_device->Identify(true, m_identifyTimeout);
    m_device->SetTimeout(timeout);
    m_media = FileOperations::DiscoverMedia(*m_device);
    if (m_media.empty()) {
        failed(text(StringId::NoMassStorage));
        return false;
    }
    return true;
}

std::string CliFilesCommands::defaultDirectory(DsoMedium& medium) {
    if (medium.isClassic()) {
        return std::string(kClassicDefaultDirectory);
    }
    std::string reply;
    {
        // The block ends the guard's life as soon as the reply has been read.
        LinkSettingsGuard settings(*m_device);
        settings.saveHeaderMode();
        m_device->WriteString(std::string("CHDR OFF;DIR? DISK,") + medium.driveLetter + ",CURRENT");
        reply = m_device->ReadReply(kReplyCapacity);
    }
    // Quotes and line ends are removed, and anything up to the first colon is dropped: a reply of
    // "A:\DATA" gives "\DATA". An empty result means the root, "\".
    reply.erase(std::remove_if(reply.begin(), reply.end(),
                               [](char c) { return c == '"' || c == '\n' || c == '\r'; }),
                reply.end());
    const std::size_t colon = reply.find(':');
    const std::string path = colon == std::string::npos ? reply : reply.substr(colon + 1);
    return path.empty() ? "\\" : path;
}

CliFilesCommands::Place CliFilesCommands::place(const std::string& argument) {
    Place result;
    std::string path = argument;
    const std::size_t colon = argument.find(':');
    if (colon != std::string::npos) {
        const std::string word = argument.substr(0, colon);
        // The word before the colon is compared with each medium's word and display name. The loop
        // does not stop, so the last match wins. With no match the whole argument stays the path
        // and the medium stays at Place's default.
        for (std::size_t i = 0; i < m_media.size(); ++i) {
            if (RemoteNames::sameName(m_media[i].MediumWord(), word) ||
                RemoteNames::sameName(m_media[i].DisplayName(), word)) {
                result.medium = i;
                path = argument.substr(colon + 1);
            }
        }
    }
    // An empty path means the medium's current or default directory.
    result.path = path.empty() ? defaultDirectory(m_media[result.medium]) : path;
    return result;
}

std::string CliFilesCommands::enterFileDirectory(const std::string& argument, DsoMedium*& medium) {
    const std::size_t colon = argument.find(':');
    const std::size_t slash = argument.rfind('\\');
    // The name follows the last backslash, or else the colon. "A:\DATA\W1.CSV" gives "W1.CSV" with
    // directory "A:\DATA\", and "A:W1.CSV" gives directory "A:", which place() turns into the
    // default directory.
    const std::string name = argument.substr(slash != std::string::npos   ? slash + 1
                                             : colon != std::string::npos ? colon + 1
                                                                          : 0);
    const std::string directory = argument.substr(0, argument.size() - name.size());
    Place where = place(directory);
    medium = &m_media[where.medium];
    medium->SwitchDirectory(where.path);
    return name;
}

int CliFilesCommands::media() {
    if (!open()) {
        return CliCommands::kFailed;
    }
    for (DsoMedium& medium : m_media) {
        m_out << medium.MediumWord() << "\t" << medium.DisplayName() << "\n";
    }
    return CliCommands::kOk;
}

int CliFilesCommands::list(const std::vector<std::string>& words) {
    if (!open()) {
        return CliCommands::kFailed;
    }
    const Place where = place(words.empty() ? "" : words[0]);
    DsoMedium& medium = m_media[where.medium];
    medium.SwitchDirectory(where.path);
    if (!medium.ListDirectory(where.path, nullptr, kListAll, kListingTimeout)) {
        return failed(text(StringId::ScopeNotResponding));
    }
    for (const DsoFileEntry& entry : medium.entries) {
        m_out << entry.name << "\t" << sizeText(entry) << "\t" << entry.dateTime << "\n";
    }
    return CliCommands::kOk;
}

int CliFilesCommands::get(std::vector<std::string> words) {
    std::string folder = ".";
    // The last word is taken as the local folder only when it is an existing directory and at
    // least one remote name comes before it; otherwise files land in ".".
    if (words.size() > 1 && std::filesystem::is_directory(words.back())) {
        folder = words.back();
        words.pop_back();
    }
    if (!open()) {
        return CliCommands::kFailed;
    }
    FileOperations operations(*m_device);
    int fetched = 0;
    for (const std::string& remote : words) {
        DsoMedium* medium = nullptr;
        const std::string name = enterFileDirectory(remote, medium);
        fetched += operations.fetchFiles(*medium, {name}, folder);
    }
    // Succeeds only if one file was fetched per name.
    return fetched == static_cast<int>(words.size()) ? CliCommands::kOk : CliCommands::kFailed;
}

int CliFilesCommands::put(std::vector<std::string> words) {
    std::string target;
    // The last word is the remote target only when no local file or directory has that name.
    // Otherwise every word is a local file sent to medium 0's default directory.
    if (words.size() > 1 && !std::filesystem::exists(words.back())) {
        target = words.back();
        words.pop_back();
    }
    if (!open()) {
        return CliCommands::kFailed;
    }
    const Place where = place(target);
    FileOperations operations(*m_device);
    std::vector<std::string> sent;
    operations.sendFiles(m_media[where.medium], where.path, words, &sent);
    for (const std::string& name : sent) {
        m_out << name << "\n";
    }
    return sent.size() == words.size() ? CliCommands::kOk : CliCommands::kFailed;
}

int CliFilesCommands::remove(const std::vector<std::string>& words) {
    if (!open()) {
        return CliCommands::kFailed;
    }
    FileOperations operations(*m_device);
    bool deleted = true;
    for (const std::string& remote : words) {
        DsoMedium* medium = nullptr;
        const std::string name = enterFileDirectory(remote, medium);
        // deleteFiles runs before the &&, so every file is tried even after an earlier failure.
        deleted = operations.deleteFiles(*medium, {name}) && deleted;
    }
    return deleted ? CliCommands::kOk : CliCommands::kFailed;
}

int CliFilesCommands::makeDirectory(const std::vector<std::string>& words, bool create) {
    if (!open()) {
        return CliCommands::kFailed;
    }
    const Place where = place(words[0]);
    DsoMedium& medium = m_media[where.medium];
    FileOperations operations(*m_device);
    if (!create) {
        return operations.deleteDirectory(medium, where.path) ? CliCommands::kOk
                                                              : CliCommands::kFailed;
    }
    const std::size_t slash = where.path.rfind('\\');
    // "\A\B" gives parent "\A" and name "B". "\A" has its slash at 0, so the parent is the root
    // "\", which is stored as an empty currentDirectory.
    const std::string parent =
        slash == std::string::npos || slash == 0 ? std::string("\\") : where.path.substr(0, slash);
    medium.SwitchDirectory(parent);
    medium.currentDirectory = parent == "\\" ? "" : parent;
    const std::string name = slash == std::string::npos ? where.path : where.path.substr(slash + 1);
    return operations.createDirectory(medium, name) ? CliCommands::kOk : CliCommands::kFailed;
}

int CliFilesCommands::format(const std::vector<std::string>& words, int choice) {
    if (!open()) {
        return CliCommands::kFailed;
    }
    FileOperations operations(*m_device);
    // Adding ":" makes place() read the whole word as a medium name, and a non-empty path skips
    // the directory query. A name that matches no medium leaves the medium at Place's default.
    return operations.formatMedium(m_media[place(words[0] + ":").medium], choice)
               ? CliCommands::kOk
               : CliCommands::kFailed;
}

int CliFilesCommands::properties(const std::vector<std::string>& words) {
    if (!open()) {
        return CliCommands::kFailed;
    }
    FileOperations operations(*m_device);
    // As with format, the word names the medium whose properties are shown.
    return operations.showProperties(m_media[place(words[0] + ":").medium]) ? CliCommands::kOk
                                                                            : CliCommands::kFailed;
}

}  // namespace corvix
