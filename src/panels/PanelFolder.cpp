// SPDX-License-Identifier: MIT
#include "panels/PanelFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "comm/IdentificationRecord.h"
#include "panels/PanelFileHeader.h"
#include "shell/AppContext.h"
#include "shell/PosixFile.h"
#include "shell/Profile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

constexpr const char* kPathsSection = "Paths";
constexpr const char* kPanelsValue = "Panels";
// The length of each text in kExtensions, cut from a file name to leave the shown name.
constexpr size_t kExtensionLength = 4;
// Two-digit years below this are of the 2000s.
constexpr int kCenturyTurn = 91;

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool hasExtension(const std::string& name, const std::string& extension) {
    // The tail is upper-cased before comparing with an upper-case extension, so "a.vss" and
    // "A.Vss" both match ".VSS".
    return name.size() >= extension.size() &&
           upper(name.substr(name.size() - extension.size())) == extension;
}

bool isRegularFile(const std::string& path, std::time_t& lastWrite) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is listed; lastWrite is set only
    // when true is returned.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    lastWrite = info.st_mtime;
    return true;
}

void listExtension(const std::string& folder, int index, std::vector<PanelFile>& files) {
    const std::string extension = PanelFolder::kExtensions[static_cast<size_t>(index)].text;
    // The folder is read once per extension, so list() scans it twice when both extensions show; a
    // folder that cannot be opened adds nothing.
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        PanelFile file;
        file.fileName = entry->d_name;
        file.extensionIndex = index;
        if (!hasExtension(file.fileName, extension) ||
            !isRegularFile(folder + "/" + file.fileName, file.lastWrite)) {
            continue;
        }
        file.name = file.fileName;
        while (!file.name.empty() && file.name.back() == ' ') {
            file.name.pop_back();
        }
        if (hasExtension(file.name, extension)) {
            // Cutting the extension keeps name a prefix of fileName, which renamePanel relies on
            // to recover the extension.
            file.name.resize(file.name.size() - kExtensionLength);
        }
        file.version = PanelFileHeader::readVersionText(folder + "/" + file.fileName);
        files.push_back(std::move(file));
    }
    ::closedir(directory);
}

bool isDigitAt(const std::string& text, size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

}  // namespace

std::string PanelFolder::defaultFolder() {
    return appContext().dataFolder + "/Panels";
}

std::string PanelFolder::folder() {
    // Falls back to "." when the profile holds no value.
    return profile().getString(kPathsSection, kPanelsValue, ".");
}

bool PanelFolder::prepare() {
    const std::string folder = defaultFolder();
    // The default is recorded before the folder is checked, so folder() names it even when
    // creation fails.
    profile().setString(kPathsSection, kPanelsValue, folder);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        PosixFile::makeFolders(folder);
    }
    // Stats again after makeFolders: success is judged only by a directory now existing, and a
    // plain file of that name fails.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        ui().showMessage(text(StringId::PanelsDirectoryCannotBeCreated), MessageIcon::Warning);
        return false;
    }
    return true;
}

std::vector<int> PanelFolder::extensionsFor(const IdentificationRecord& ident) {
    const bool classic = ident.modelFamily == kFamilyClassic;
    const int first = classic ? kClassicExtension : kScriptExtension;
    // Only a newer instrument without a known version may have panels of both kinds.
    const bool both = !classic && ident.versionNumber == 0;
    // Classic gives {1} (.PNL); newer with version 0 gives {0, 1}; newer with a known version
    // gives {0}.
    std::vector<int> indexes = {first};
    if (both) {
        indexes.push_back(kClassicExtension);
    }
    return indexes;
}

int PanelFolder::saveExtensionFor(const IdentificationRecord& ident) {
    return ident.modelFamily == kFamilyClassic ? kClassicExtension : kScriptExtension;
}

std::vector<PanelFile> PanelFolder::list(const IdentificationRecord& ident) {
    std::vector<PanelFile> files;
    const std::string where = folder();
    for (int index : extensionsFor(ident)) {
        listExtension(where, index, files);
    }
    return files;
}

std::string PanelFolder::pathOf(const std::string& fileName) {
    return folder() + "/" + fileName;
}

std::optional<std::string> PanelFolder::dateSortKey(const std::string& shown) {
    for (size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!isDigitAt(shown, at)) {
            return std::nullopt;
        }
    }
    // Positions 2 and 5 may be any non-digit, so "03-15-97" passes as well as "03/15/97".
    if (isDigitAt(shown, 2) || isDigitAt(shown, 5)) {
        return std::nullopt;
    }
    const int month = std::stoi(shown.substr(0, 2));
    const int day = std::stoi(shown.substr(3, 2));
    size_t yearEnd = 6;
    // Takes up to four year digits: "03/15/97 10:20" stops at the blank with yearEnd 8,
    // "03/15/2004" at 10.
    while (isDigitAt(shown, yearEnd) && yearEnd < 10) {
        ++yearEnd;
    }
    int year = std::stoi(shown.substr(6, yearEnd - 6));
    // The day is checked only against 1 to 31, whatever the month.
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    if (yearEnd - 6 == 2) {
        // Only two-digit years are widened: 90 becomes 2090 and 91 becomes 1991.
        year += year < kCenturyTurn ? 2000 : 1900;
    }
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", year, month, day);
    // Whatever follows the year is kept, so "03/15/97 10:20" gives "19970315 10:20" and equal
    // dates sort by the remaining text.
    return key + shown.substr(yearEnd);
}

}  // namespace corvix
