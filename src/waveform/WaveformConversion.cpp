// SPDX-License-Identifier: MIT
#include "waveform/WaveformConversion.h"

#include <strings.h>

#include <cstdint>

#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/PosixFile.h"
#include "shell/UserInterface.h"
#include "waveform/AsciiExport.h"

namespace corvix {

namespace {

constexpr const char* kTraceExtension = "trc";
constexpr const char* kTraceFilter = "Trace Files (*.trc)|*.trc|All Files(*.*)|*.*||";

// Returns what follows the last '/', so "in/a.trc" gives "a.trc", a path with no slash is returned
// whole, and a path ending in '/' gives an empty name.
std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares from the last dot in the file name case-insensitively, so "A.TXT" matches. A name with
// no dot never matches, and a dot in a folder name is ignored because only the file name is
// searched.
bool isTextFile(const std::string& path) {
    std::string name = fileNameOf(path);
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".txt") == 0;
}

// Clears the export callback however the export ends.
class ExportProgressScope {
public:
    explicit ExportProgressScope(const ProgressCallback& progress) { setExportProgress(progress); }
    ~ExportProgressScope() { setExportProgress(nullptr); }
    ExportProgressScope(const ExportProgressScope&) = delete;
    ExportProgressScope& operator=(const ExportProgressScope&) = delete;
};

}  // namespace

std::string defaultTracesFolder() {
    return appContext().dataFolder + "/Traces";
}

std::string defaultAsciiTracesFolder() {
    return appContext().dataFolder + "/ASCIITraces";
}

bool convertWaveformFile(const std::string& source, const std::string& destination,
                         const AsciiFormat& format, const ProgressCallback& progress,
                         const std::string& templatePath) {
    // Text sources are skipped, so running a batch again over a folder that already holds its
    // ".txt" outputs does not convert them a second time.
    if (isTextFile(source)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ImportByteArray(source, &bytes, false, kTraceExtension, kTraceFilter)) {
        return false;
    }
    // Arrays must be located (descriptorOnly false) for the export to find the data. quiet keeps a
    // file that is not a waveform from showing a message.
    Waveform waveform = openWaveform(bytes, templatePath, false, true);
    if (!waveform.valid()) {
        return false;
    }
    WaitCursor wait(ui());
    // The scope is declared after the cursor, so it is destroyed first. The callback is cleared
    // before the cursor is restored, whether writeAsciiData returns or throws.
    ExportProgressScope scope(progress);
    return writeAsciiData(waveform, destination, format.withTime(), format.delimiter(), format.raw);
}

std::string batchDestination(const std::string& source, const std::string& destinationFolder) {
    std::string folder = destinationFolder;
    // Trailing slashes are dropped so that "out//" gives "out/a.trc.txt", but a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + fileNameOf(source) + ".txt";
}

std::vector<std::string> convertWaveformFolder(
    const std::string& sourceFolder, const std::string& destinationFolder,
    const AsciiFormat& format, const ProgressCallback& progress,
    const std::function<void(const std::string& fileName)>& announce,
    const std::string& templatePath) {
    // The folder is created before any file is converted, so each conversion can write straight
    // into it.
    PosixFile::makeFolders(destinationFolder);
    std::vector<std::string> sources;
    listFiles(sourceFolder, sources);
    std::vector<std::string> written;
    for (const std::string& source : sources) {
        if (announce) {
            announce(fileNameOf(source));
        }
        std::string destination = batchDestination(source, destinationFolder);
        // A file that fails is only left out of the result, and the loop goes on to the next
        // source.
        if (convertWaveformFile(source, destination, format, progress, templatePath)) {
            written.push_back(destination);
        }
    }
    return written;
}

}  // namespace corvix
