// SPDX-License-Identifier: MIT
#include "panels/PanelLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "comm/InstrumentTransfer.h"
#include "comm/LinkProgressScope.h"
#include "comm/LinkSettingsGuard.h"
#include "shell/AppContext.h"
#include "shell/ByteArrayFiles.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"

namespace corvix {

// Fifteen query groups, each sent as one command by asciiPanel; each reply becomes one line of its
// text, in this order.
const std::array<const char*, 15> PanelLibrary::kAsciiQueries = {
    "CRMS?;CRST?;PECS?;XYCO?;XYCS?",
    "CRMS?;PACU? 1;PACU? 2;PACU? 3;PACU? 4;PACU? 5;PFCO? 1;PFCO? 2;PFCO? 3;PFCO? 4;PFCO? "
    "5;PFDO?",
    "TA:TRACE?;TA:SEL?;TA:DEF?;TA:HPOS?;TA:HMAG?;TA:VPOS?;TA:VMAG?",
    "TB:TRACE?;TB:SEL?;TB:DEF?;TB:HPOS?;TB:HMAG?;TB:VPOS?;TB:VMAG?",
    "TC:TRACE?;TC:SEL?;TC:DEF?;TC:HPOS?;TC:HMAG?;TC:VPOS?;TC:VMAG?",
    "TD:TRACE?;TD:SEL?;TD:DEF?;TD:HPOS?;TD:HMAG?;TD:VPOS?;TD:VMAG?",
    "HCSU?",
    "COLR?;CSCH?;DPNT?;DISP?;DTJN?;FSCR?;GRID?;MGAT?;MSG?;MZOM?;PERS?",
    "PECL?;PELT?;PESA?;PESU?;TOPA?;XYAS?;XYDS?",
    "COMB?;ILVD?;MSIZ?;PDET?;SCLK?;SEQ?;TDIV?;TRDL?;TRMD?;TRPA?;TRSE?;TRWI?",
    "EX:TRCP?;EX10:TRCP?;EX:TRLV?;EX10:TRLV?;EX:TRSL?;EX10:TRSL?;LINE:TRSL?",
    "C1:ATTN?;C1:BNC?;C1:BWL?;C1:CPL?;C1:OFST?;C1:VDIV?;C1:TRCP?;C1:TRLV?;C1:TRSL?",
    "C2:ATTN?;C2:BNC?;C2:BWL?;C2:CPL?;C2:OFST?;C2:VDIV?;C2:TRCP?;C2:TRLV?;C2:TRSL?",
    "C3:ATTN?;C3:BNC?;C3:BWL?;C3:CPL?;C3:OFST?;C3:VDIV?;C3:TRCP?;C3:TRLV?;C3:TRSL?",
    "C4:ATTN?;C4:BNC?;C4:BWL?;C4:CPL?;C4:OFST?;C4:VDIV?;C4:TRCP?;C4:TRLV?;C4:TRSL?",
};

namespace {

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so even a dangling link counts as existing and blocks a rename
    // onto its name.
    return ::lstat(path.c_str(), &info) == 0;
}

void warn(StringId id) {
    ui().showMessage(text(id), MessageIcon::Warning);
}

}  // namespace

std::optional<std::string> PanelLibrary::getPanel(const std::string& path) {
    if (!m_devices.CheckActiveDevice()) {
        return std::nullopt;
    }
    DeviceLink& link = m_devices.GetActiveDevice();
    std::vector<uint8_t> panel;
    bool read = false;
    {
        // The braces end the progress scope once the read returns, before any warning or save
        // dialog appears.
        LinkProgressScope progress(link, StringId::ReadingPanel, StringId::ReadingPanelSerial);
        read = InstrumentTransfer(link).ReadPanel(panel);
    }
    if (!read) {
        warn(StringId::CouldNotGetPanel);
        return std::nullopt;
    }
    // The file kind follows the instrument's generation: .pnl for classic, .vss otherwise.
    const bool classic =
        PanelFolder::saveExtensionFor(link.ident) == PanelFolder::kClassicExtension;
    const char* extension = classic ? "pnl" : "vss";
    const std::string filter =
        text(classic ? StringId::PanelFileFilterClassic : StringId::PanelFileFilterNewer);
    std::string folder = PanelFolder::folder();
    std::string target = path;
    // An empty path means the user chooses; cancelling the dialog returns none and nothing is
    // written.
    if (target.empty()) {
        // The proposed name carries the list's extension, so that the file shows in the list.
        FileDialogRequest request;
        request.path = proposedPath(link.ident);
        request.defaultExtension = extension;
        request.filter = filter;
        request.confirmOverwrite = true;
        std::optional<std::string> chosen = ui().chooseSaveFile(request);
        if (!chosen) {
            return std::nullopt;
        }
        target = *chosen;
    }
    // A classic panel keeps its block header; a script is saved as text, its checksum left off.
    if (!ExportByteArray(folder, target, &panel, false, extension, filter, classic)) {
        return std::nullopt;
    }
    // Returns the path written, either the given one or the dialog's choice.
    return target;
}

bool PanelLibrary::sendPanel(const std::string& path) {
    if (!m_devices.CheckActiveDevice()) {
        return false;
    }
    DeviceLink& link = m_devices.GetActiveDevice();
    // Here the scope lasts the whole call, warnings included.
    LinkProgressScope progress(link, StringId::SendingPanel, StringId::SendingPanelSerial);
    std::vector<uint8_t> panel;
    // A read failure returns before the link's timeout is changed or anything is sent.
    if (!ImportByteArray(path, &panel, false, "", "")) {
        warn(StringId::CouldNotReadPanelFromDisk);
        return false;
    }
    // The send's timeout stays on the link afterwards: an instrument still busy with a large
    // set-up answers the next command late rather than not at all.
    link.SetTimeout(kSendTimeout);
    const bool sent = InstrumentTransfer(link).WritePanel(panel);
    if (!sent) {
        // After a failed write, WaitForOPC picks the message: true gives the send-failed warning,
        // false the busy one.
        warn(link.WaitForOPC() ? StringId::SendPanelFailed : StringId::ScopeAcceptedPanelBusy);
    }
    return sent;
}

bool PanelLibrary::deletePanel(const PanelFile& file) {
    // Any answer but Yes leaves the file untouched.
    if (ui().ask(text(StringId::ConfirmDeletePanel), QuestionButtons::YesNo) != Answer::Yes) {
        return false;
    }
    // The path is rebuilt from the current folder() and the entry's fileName.
    if (::unlink(PanelFolder::pathOf(file.fileName).c_str()) != 0) {
        warn(StringId::CouldNotDeletePanel);
        return false;
    }
    return true;
}

bool PanelLibrary::renamePanel(const PanelFile& file, const std::string& newName) {
    // A name with a folder in it would move the file out of the library.
    if (newName.empty() || newName.find('/') != std::string::npos) {
        warn(StringId::PanelNameNotPlain);
        return false;
    }
    // The extension is fileName past name: name "Setup" of "Setup.vss" gives ".vss", so "Run"
    // becomes "Run.vss" with the extension's spelling kept.
    const std::string extension = file.fileName.substr(file.name.size());
    const std::string target = newName + extension;
    // Renaming to the same name succeeds without touching the disk.
    if (target == file.fileName) {
        return true;
    }
    const std::string targetPath = PanelFolder::pathOf(target);
    // Checked first so that rename(), which on POSIX replaces an existing target, is not reached
    // when the name is in use.
    if (exists(targetPath)) {
        ui().showMessage(formatText(text(StringId::PanelFileExists), target.c_str()),
                         MessageIcon::Warning);
        return false;
    }
    if (::rename(PanelFolder::pathOf(file.fileName).c_str(), targetPath.c_str()) != 0) {
        warn(StringId::CouldNotRenamePanel);
        return false;
    }
    return true;
}

std::string PanelLibrary::asciiPanel() {
    DeviceLink& link = m_devices.GetActiveDevice();
    // Each setting is saved on the guard just before it is changed: first the timeout, then the
    // header mode.
    LinkSettingsGuard settings(link);
    settings.saveTimeout();
    link.SetTimeout(kAsciiTimeout);
    settings.saveHeaderMode();
    // Short headers are requested before the queries, so every reply below comes in that mode.
    link.WriteString("CHDR SHORT");
    std::string panel;
    for (const char* query : kAsciiQueries) {
        link.WriteString(query);
        std::string reply = link.ReadReply(kAsciiReplyCapacity);
        // Only trailing CR and LF are stripped, so each reply gets a single "\n" added below.
        while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) {
            reply.pop_back();
        }
        // An empty reply is replaced with the no-reply text naming the query, so the text still
        // has one line per query.
        panel += reply.empty() ? formatText(text(StringId::AsciiPanelNoReply), query) : reply;
        panel += "\n";
    }
    return panel;
}

std::string PanelLibrary::proposedPath(const IdentificationRecord& ident) {
    const bool classic = PanelFolder::saveExtensionFor(ident) == PanelFolder::kClassicExtension;
    // Same extension rule as getPanel, so the proposed file shows in the list after saving.
    return PanelFolder::folder() + "/" + kProposedName + (classic ? ".pnl" : ".vss");
}

bool PanelLibrary::sendAllowed(const IdentificationRecord& ident, const std::string& fileName) {
    // Only a newer instrument with a known version refuses, for any file name holding ".pnl" in
    // any case, such as "a.PNL" or "x.pnl.vss".
    return ident.versionNumber == 0 || ident.modelFamily == kFamilyClassic ||
           lower(fileName).find(".pnl") == std::string::npos;
}

bool PanelLibrary::editAllowed(const PanelFile& file) {
    // Classic hexadecimal set-ups are not editable; script panels are.
    return file.extensionIndex != PanelFolder::kClassicExtension;
}

}  // namespace corvix
