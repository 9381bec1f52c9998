// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvix {

// What the start of a panel file tells about the instrument that saved it: the software
// version a classic set-up carries in its header, or the product a newer instrument names in
// the comment that opens its script.
class PanelFileHeader {
public:
    // How much of a file the version is read from.
    static constexpr size_t kHeaderBytes = 60;

    static constexpr const char* kCorrupted = "! Corrupted";
    static constexpr const char* kDevelopment = "Development";
    static constexpr const char* kUnreadable = "could not read";

    // The version text of a file that starts with these bytes (at most the first 60 count).
    static std::string versionText(const uint8_t* bytes, size_t size);
    // The version text of the file at path; "could not read" when it cannot be opened.
    static std::string readVersionText(const std::string& path);

private:
    static std::string headerVersion(const uint8_t* bytes, size_t size);
    static std::string commentVersion(const uint8_t* bytes, size_t size);
};

}  // namespace corvix
