// SPDX-License-Identifier: MIT
#include "cli/CliPanelCommands.h"

#include <sys/stat.h>

#include <ctime>

#include "cli/CliCommands.h"
#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "panels/PanelFolder.h"
#include "panels/PanelLibrary.h"
#include "shell/AppContext.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

namespace {

// Scripts read the time in one form whatever the locale.
std::string isoTime(std::time_t time) {
    // localtime_r fills the caller's tm, so no shared static buffer is involved; the fixed format
    // is 19 characters, well within text.
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link counts as existing even when its target
    // is gone.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

int CliPanelCommands::panel(const std::vector<std::string>& words) {
    const std::string action = words.empty() ? "" : words[0];
    // Each action also checks its word count, so extra or missing arguments end in the usage
    // message and status rather than being ignored.
    if (action == "list" && words.size() == 1) {
        return list();
    }
    if (action == "get" && words.size() <= 2) {
        // A missing FILE becomes the empty string, which get reads as "save under the proposed
        // name".
        return get(words.size() == 2 ? words[1] : std::string());
    }
    if (action == "send" && words.size() == 2) {
        return send(words[1]);
    }
    if (action == "ascii" && words.size() == 1) {
        return ascii();
    }
    ui().showMessage(std::string("usage: corvix-cli ") + kPanelUsage, MessageIcon::Error);
    return CliCommands::kUsage;
}

DeviceRegistry* CliPanelCommands::identifiedDevices() {
    return CliCommands::identified(m_devices(), m_identifyTimeout);
}

int CliPanelCommands::list() {
    DeviceRegistry* devices = identifiedDevices();
    // Identification and PanelFolder::prepare must both succeed before the folder is read; either
    // failing gives kFailed.
    if (!devices || !PanelFolder::prepare()) {
        return CliCommands::kFailed;
    }
    // One line per panel file: name, last write time, version and file name, tab-separated so
    // scripts can split them.
    for (const PanelFile& file : PanelFolder::list(devices->GetActiveDevice().ident)) {
        m_out << file.name << "\t" << isoTime(file.lastWrite) << "\t" << file.version << "\t"
              << file.fileName << "\n";
    }
    return CliCommands::kOk;
}

int CliPanelCommands::get(const std::string& file) {
    DeviceRegistry* devices = identifiedDevices();
    if (!devices || !PanelFolder::prepare()) {
        return CliCommands::kFailed;
    }
    // Without a dialog to confirm it, the proposed name never replaces an earlier panel.
    const std::string proposed = PanelLibrary::proposedPath(devices->GetActiveDevice().ident);
    // Only the proposed name is checked for an earlier file; a name the user gives is passed on as
    // it is.
    if (file.empty() && exists(proposed)) {
        ui().showMessage(proposed + " exists already: name the file to save the panel to",
                         MessageIcon::Error);
        return CliCommands::kFailed;
    }
    std::optional<std::string> saved =
        PanelLibrary(*devices).getPanel(file.empty() ? proposed : file);
    if (!saved) {
        return CliCommands::kFailed;
    }
    // Prints the path getPanel reports having saved to.
    m_out << *saved << "\n";
    return CliCommands::kOk;
}

int CliPanelCommands::send(const std::string& file) {
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    // The panel list offers no Send for such a file; here it is refused in words.
    if (!PanelLibrary::sendAllowed(devices->GetActiveDevice().ident, file)) {
        ui().showMessage(formatText(text(StringId::ClassicPanelRefused), file.c_str()),
                         MessageIcon::Error);
        return CliCommands::kFailed;
    }
    return PanelLibrary(*devices).sendPanel(file) ? CliCommands::kOk : CliCommands::kFailed;
}

int CliPanelCommands::ascii() {
    DeviceRegistry* devices = identifiedDevices();
    if (!devices) {
        return CliCommands::kFailed;
    }
    // asciiPanel's text is printed as it comes, with no newline added.
    m_out << PanelLibrary(*devices).asciiPanel();
    return CliCommands::kOk;
}

}  // namespace corvix
