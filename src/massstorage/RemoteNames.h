// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvix {

// Names that cross between the instrument's media and the PC's folders.
class RemoteNames {
public:
    // Whether a name the instrument listed can be written into a folder on the PC as it is:
    // not empty, no path separator, no "..", no drive prefix, no control character.
    static bool isSafeLocalName(std::string_view name);
    // Whether a directory name can be sent inside a quoted path.
    static bool isSafeDirectoryName(std::string_view name);
    // Classic instruments take 8.3 names: a valid one comes back upper-cased; a longer one
    // gets six characters, "~" and the first number that no name in taken uses, and the
    // extension cut to three. Empty when all numbers are used.
    static std::string shortName(std::string_view name, const std::vector<std::string>& taken);
    static bool isShortName(std::string_view name);
    static bool sameName(std::string_view a, std::string_view b);
    // The last part of a local path.
    static std::string fileNameOf(std::string_view path);
};

}  // namespace corvix
