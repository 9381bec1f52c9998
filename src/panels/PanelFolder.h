// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace corvix {

struct IdentificationRecord;

// One panel file of the panel folder as the list shows it.
struct PanelFile {
    std::string name;      // the file name without its extension, trailing blanks removed
    std::string fileName;  // the name on disk, the extension as it is spelt there
    int extensionIndex = 0;
    std::time_t lastWrite = 0;
    std::string version;  // PanelFileHeader::versionText
};

// The folder the panel library keeps its files in, and which of its files an instrument's
// list shows: ".VSS" scripts for the newer generation, ".PNL" hexadecimal set-ups for the
// classic instruments, both while the instrument's generation is not known for sure.
class PanelFolder {
public:
    struct Extension {
        const char* text;
        int imageIndex;
    };
    static constexpr int kScriptExtension = 0;
    static constexpr int kClassicExtension = 1;
    static constexpr std::array<Extension, 2> kExtensions = {{{".VSS", 17}, {".PNL", 18}}};

    // Panels in the user data folder.
    static std::string defaultFolder();
    // The folder the last filling of the list recorded ("Paths"/"Panels").
    static std::string folder();
    // Records the default folder and makes it when missing; false after message 113.
    static bool prepare();

    // The extensions the instrument's list shows, in listing order.
    static std::vector<int> extensionsFor(const IdentificationRecord& ident);
    // The extension a panel got from this instrument is saved with.
    static int saveExtensionFor(const IdentificationRecord& ident);
    // The panel files of folder() the instrument's list shows, in the file system's order
    // within each extension.
    static std::vector<PanelFile> list(const IdentificationRecord& ident);
    static std::string pathOf(const std::string& fileName);

    // The sort key of a shown "MM/DD/YY..." date: year, month and day first so that keys sort
    // by date; none when the text does not have that form.
    static std::optional<std::string> dateSortKey(const std::string& shown);
};

}  // namespace corvix
