// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>

#include "panels/PanelFolder.h"

namespace corvix {

class DeviceRegistry;
struct IdentificationRecord;

// The panel library's operations on the active instrument and the panel folder, shared by
// the panel list and corvix-cli. Each reports its failure as a message and returns false or
// nothing; a failed read writes no file and a failed send leaves the file as it was.
class PanelLibrary {
public:
    static constexpr float kSendTimeout = 30.0f;
    static constexpr float kAsciiTimeout = 1.0f;
    static constexpr int kAsciiReplyCapacity = 400;
    static constexpr const char* kProposedName = "DSO Panel";
    static const std::array<const char*, 15> kAsciiQueries;

    explicit PanelLibrary(DeviceRegistry& devices) : m_devices(devices) {}

    // Reads the instrument's current panel and saves it to path, or, with path empty, to the
    // file the person picks in the save dialog. The path written, or none.
    std::optional<std::string> getPanel(const std::string& path = {});
    // Sends the panel file at path.
    bool sendPanel(const std::string& path);
    // Asks first; true when the file is gone.
    bool deletePanel(const PanelFile& file);
    // The file takes newName followed by its extension; an existing file of that name is
    // never replaced.
    bool renamePanel(const PanelFile& file, const std::string& newName);
    // The current set-up as readable text: the replies to the fifteen settings queries, one
    // a line, asked with short headers.
    std::string asciiPanel();

    // Where a panel of this instrument is saved unless the person says otherwise: "DSO Panel"
    // in the panel folder, with the extension the instrument's list shows.
    static std::string proposedPath(const IdentificationRecord& ident);
    // Whether a file of that name may go to this instrument: a newer instrument of known
    // version takes no classic ".pnl" panel.
    static bool sendAllowed(const IdentificationRecord& ident, const std::string& fileName);
    // Only scripts are text a person edits.
    static bool editAllowed(const PanelFile& file);

private:
    DeviceRegistry& m_devices;
};

}  // namespace corvix
