// SPDX-License-Identifier: MIT
#include "shell/ErrorLog.h"

#include <fcntl.h>

#include "shell/AppContext.h"
#include "shell/PosixFile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

std::string errorLogPath() {
    return appContext().dataFolder + "/Corvix.TXT";
}

void logError(const std::string& entry) {
    // The data folder does not exist before a new user's first entry.
    PosixFile::makeFolders(appContext().dataFolder);
    PosixFile log(errorLogPath(), O_WRONLY | O_CREAT | O_APPEND);
    if (!log.isOpen()) {
        return;
    }
    std::string line = entry + "\r\n";
    bool written = log.writeAll(line.data(), line.size());
    if (!log.close() || !written) {
        ui().showMessage(text(StringId::ErrorWritingLog), MessageIcon::Error);
    }
}

}  // namespace corvix
