// SPDX-License-Identifier: MIT
#include "shell/ByteArrayFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "shell/AppContext.h"
#include "shell/ErrorLog.h"
#include "shell/PartialFile.h"
#include "shell/PosixFile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

bool endsWithEndMarker(const std::vector<uint8_t>& bytes) {
    // Data shorter than the eight-character marker cannot end with it. The comparison ignores
    // case, so "FFFFFFFF" matches as well.
    if (bytes.size() < 8) {
        return false;
    }
    return strncasecmp(reinterpret_cast<const char*>(bytes.data() + bytes.size() - 8), "ffffffff",
                       8) == 0;
}

std::string folderOf(const std::string& path) {
    // A path without a slash gives an empty folder; "/a.txt" also gives "".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The file takes its name only once all of it is written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool withHeader) {
    // The data goes to the temporary path of PartialFile. commit() runs only when close() and the
    // write both succeeded, because && stops at the first false.
    PartialFile partial(path);
    PosixFile file(partial.path(), O_WRONLY | O_CREAT | O_TRUNC);
    if (!file.isOpen()) {
        return false;
    }
    size_t length = bytes.size();
    if (withHeader) {
        // The header is "#9" followed by the byte count in nine zero-padded digits, so 1234 bytes
        // give "#9000001234". With a header, the end marker is kept.
        std::string header = formatText("#9%09zu", bytes.size());
        if (!file.writeAll(header.data(), header.size())) {
            return false;
        }
    } else if (endsWithEndMarker(bytes)) {
        // Without a header, a trailing marker is dropped: 20 bytes ending in "ffffffff" write 12
        // bytes.
        length -= 8;
    }
    bool written = file.writeAll(bytes.data(), length);
    return file.close() && written && partial.commit();
}

enum class ReadResult { Ok, Empty, Failed };

// Appends the whole file to bytes. errorCause receives errno on failure.
ReadResult appendFile(const std::string& path, std::vector<uint8_t>& bytes, int& errorCause) {
    PosixFile file(path, O_RDONLY);
    struct stat info {};
    if (!file.isOpen() || fstat(file.fd(), &info) != 0) {
        // errno is read right after fstat fails; a failed open reports the error PosixFile kept.
        errorCause = file.isOpen() ? errno : file.error();
        return ReadResult::Failed;
    }
    // Directories and other non-regular files fail with EISDIR.
    if (!S_ISREG(info.st_mode)) {
        errorCause = EISDIR;
        return ReadResult::Failed;
    }
    if (info.st_size == 0) {
        // An empty file leaves the bytes untouched; callers treat this as a failure without a
        // message.
        return ReadResult::Empty;
    }
    size_t start = bytes.size();
    try {
        // The vector grows by the file's size. If allocation fails, it shrinks back, so bytes
        // already held before the call are kept.
        bytes.resize(start + static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        bytes.resize(start);
        errorCause = ENOMEM;
        return ReadResult::Failed;
    }
    if (!file.readExactly(bytes.data() + start, static_cast<size_t>(info.st_size))) {
        // The file shrank or the read failed: what was read is not the file.
        errorCause = file.error();
        bytes.resize(start);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

// The file an import reads: the path itself, or the person's choice in an open dialog.
// Nothing when there is no array to fill (said) or the dialog was cancelled.
std::optional<std::string> importSource(const std::vector<uint8_t>* bytes, const std::string& path,
                                        bool showDialog, const std::string& defaultExtension,
                                        const std::string& filter) {
    if (!bytes) {
        // A null array is reported, and nothing is read.
        ui().showMessage(text(StringId::CannotImportEmptyArray), MessageIcon::Error);
        return std::nullopt;
    }
    if (!showDialog) {
        return path;
    }
    FileDialogRequest request;
    request.path = path;
    request.defaultExtension = defaultExtension;
    request.filter = filter;
    // The open dialog accepts only a file that exists.
    request.mustExist = true;
    return ui().chooseOpenFile(request);
}

void showReadError(const std::string& path) {
    ui().showMessage(formatText(text(StringId::ErrorReadingFile), path.c_str()),
                     MessageIcon::Error);
}

// Finds ".fl1"/".fl2" (any case) after the first character; npos when absent.
size_t findFlashPart(const std::string& path, char part) {
    // The search starts at index 1, so a leading dot is never taken. Each match needs four
    // characters; OR-ing with 0x20 lowercases the letters, while the digit must match exactly. For
    // example, "a.FL2" with part '2' gives 1.
    for (size_t i = 1; i + 4 <= path.size(); ++i) {
        if (path[i] == '.' && (path[i + 1] | 0x20) == 'f' && (path[i + 2] | 0x20) == 'l' &&
            path[i + 3] == part) {
            return i;
        }
    }
    return std::string::npos;
}

}  // namespace

bool ExportByteArray(std::string& folder, const std::string& path,
                     const std::vector<uint8_t>* bytes, bool showDialog,
                     const std::string& defaultExtension, const std::string& filter,
                     bool withHeader) {
    if (!bytes) {
        // A null array is reported, and no dialog opens.
        ui().showMessage(text(StringId::CannotExportEmptyArray), MessageIcon::Error);
        return false;
    }
    std::string target = path;
    if (showDialog) {
        FileDialogRequest request;
        request.path = path;
        request.defaultExtension = defaultExtension;
        request.filter = filter;
        request.confirmOverwrite = true;
        std::optional<std::string> chosen = ui().chooseSaveFile(request);
        if (!chosen) {
            return false;
        }
        target = *chosen;
        // folder changes only when the dialog is used. It becomes the chosen file's folder, so the
        // next dialog can start there.
        folder = folderOf(target);
    }
    if (!writeFile(target, *bytes, withHeader)) {
        // The write failed, the target name was not taken, and the person is told.
        ui().showMessage(text(StringId::ErrorWritingExportFile), MessageIcon::Error);
        return false;
    }
    return true;
}

bool ImportByteArray(const std::string& path, std::vector<uint8_t>* bytes, bool showDialog,
                     const std::string& defaultExtension, const std::string& filter) {
    std::optional<std::string> source =
        importSource(bytes, path, showDialog, defaultExtension, filter);
    if (!source) {
        return false;
    }
    // The file is read into a fresh vector, and *bytes is replaced only after a full read.
    std::vector<uint8_t> loaded;
    int cause = 0;
    switch (appendFile(*source, loaded, cause)) {
        // An empty file gives false without a message, and *bytes is unchanged.
        case ReadResult::Empty:
            return false;
        case ReadResult::Failed:
            showReadError(*source);
            return false;
        case ReadResult::Ok:
            break;
    }
    *bytes = std::move(loaded);
    return true;
}

bool ImportFlashByteArray(const std::string& path, std::vector<uint8_t>* bytes, bool showDialog,
                          const std::string& defaultExtension, const std::string& filter) {
    std::optional<std::string> source =
        importSource(bytes, path, showDialog, defaultExtension, filter);
    if (!source) {
        return false;
    }
    std::string first = *source;
    // Choosing the second part switches to the first one, keeping the letters' case: "scope.FL2"
    // becomes "scope.FL1". The second part is then derived from the first, so both files are read
    // in order.
    if (size_t at = findFlashPart(first, '2'); at != std::string::npos) {
        first[at + 3] = '1';
    }
    std::vector<std::string> parts{first};
    // A name without a ".fl1" part is read on its own, as a single file.
    if (size_t at = findFlashPart(first, '1'); at != std::string::npos) {
        std::string second = first;
        second[at + 3] = '2';
        parts.push_back(second);
    }
    std::vector<uint8_t> loaded;
    // Each part is appended after the previous one. An empty or failed part abandons the whole
    // import, and *bytes is left unchanged.
    for (const std::string& part : parts) {
        int cause = 0;
        ReadResult result = appendFile(part, loaded, cause);
        if (result == ReadResult::Empty) {
            return false;
        }
        if (result == ReadResult::Failed) {
            showReadError(part);
            // The log entry gets the part's path and the errno value that appendFile reported.
            logError(formatText(text(StringId::ImportFlashLogEntry), part.c_str(), cause));
            return false;
        }
    }
    *bytes = std::move(loaded);
    return true;
}

bool browseForFolder(const std::string& title, std::string& folder) {
    // When the dialog is cancelled, folder keeps its old value.
    std::optional<std::string> chosen = ui().chooseFolder(title, folder);
    if (!chosen) {
        return false;
    }
    folder = *chosen;
    return true;
}

int listFiles(const std::string& folder, std::vector<std::string>& names) {
    size_t first = folder.find_first_not_of(" \t");
    size_t last = folder.find_last_not_of(" \t");
    // Spaces and tabs around the folder are trimmed, and a trailing slash is added so that names
    // can be appended directly.
    std::string base = first == std::string::npos ? "" : folder.substr(first, last - first + 1);
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    DIR* dir = opendir(base.c_str());
    // A folder that cannot be opened gives 0 and leaves names as it was.
    if (!dir) {
        return 0;
    }
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        // Full paths are appended to names, which is never cleared. Entries that stat cannot read
        // are skipped, and so are directories, including "." and "..". stat follows links, so a
        // link to a directory is skipped too. The count covers only this call's additions.
        std::string full = base + entry->d_name;
        struct stat info {};
        if (stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
            continue;
        }
        names.push_back(full);
        ++count;
    }
    closedir(dir);
    return count;
}

bool getFileInfo(const std::string& path, FileInfo& info) {
    // info is reset first, so a failed stat leaves it zeroed.
    info = FileInfo{};
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    uint64_t size = static_cast<uint64_t>(status.st_size);
    // The 64-bit size is split into two halves: 5 GiB (0x140000000) gives sizeHigh 1 and sizeLow
    // 0x40000000.
    info.sizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
    info.sizeHigh = static_cast<uint32_t>(size >> 32);
    info.lastWrite = status.st_mtime;
    return true;
}

}  // namespace corvix
