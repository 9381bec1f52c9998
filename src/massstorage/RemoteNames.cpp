// SPDX-License-Identifier: MIT
#include "massstorage/RemoteNames.h"

#include <algorithm>
#include <cctype>

namespace corvix {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
// Six characters leave room for "~" and one digit within the eight-character base, as in
// "LONGRE~1".
constexpr std::size_t kShortBase = 6;
// Numbers stop at 9 so the suffix stays one digit; a tenth clash makes shortName return an empty
// string.
constexpr int kMostNumbers = 9;

// Characters an 8.3 name may hold besides letters and digits.
constexpr std::string_view kShortNameExtras = "_-!#$%&@^~{}()'`";

bool isShortNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           kShortNameExtras.find(c) != std::string_view::npos;
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// The name's characters an 8.3 name can take, upper-cased.
std::string shortPart(std::string_view text, std::size_t length) {
    std::string result;
    for (char c : text) {
        // Stops once length characters are kept; skipped characters don't count, so "my file" with
        // length 6 gives "MYFILE".
        if (result.size() == length) {
            break;
        }
        if (isShortNameCharacter(c)) {
            result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return result;
}

}  // namespace

bool RemoteNames::isSafeLocalName(std::string_view name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    // Any ".." is refused, so "a..b" fails along with "../x"; a lone "." fails too, while
    // ".hidden" passes.
    return !name.empty() && !control && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find(':') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name != ".";
}

bool RemoteNames::isSafeDirectoryName(std::string_view name) {
    // Quotes are refused because the listing commands wrap the path in single quotes ('%s'), where
    // a quote would end it early.
    return isSafeLocalName(name) && name.find('\'') == std::string_view::npos &&
           name.find('"') == std::string_view::npos;
}

bool RemoteNames::isShortName(std::string_view name) {
    // The first dot splits base from extension, so "A.B.C" has extension "B.C", and that dot fails
    // the character check.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    const auto valid = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), isShortNameCharacter);
    };
    // A trailing dot as in "ABC." leaves an empty extension after a dot, which is refused.
    return !base.empty() && base.size() <= kBaseLength && extension.size() <= kExtensionLength &&
           (dot == std::string_view::npos || !extension.empty()) && valid(base) && valid(extension);
}

std::string RemoteNames::shortName(std::string_view name, const std::vector<std::string>& taken) {
    if (isShortName(name)) {
        return upper(name);
    }
    // Unlike isShortName this takes the last dot: ".profile" has an empty base and becomes
    // "FILE~1.PRO".
    const std::size_t dot = name.rfind('.');
    const std::string base = shortPart(name.substr(0, dot), kShortBase);
    const std::string extension = dot == std::string_view::npos
                                      ? std::string()
                                      : shortPart(name.substr(dot + 1), kExtensionLength);
    for (int number = 1; number <= kMostNumbers; ++number) {
        // "Long report.data" gives base "LONGRE" and extension "DAT", so "LONGRE~1.DAT", or
        // "LONGRE~2.DAT" when the first is taken.
        std::string candidate = (base.empty() ? std::string("FILE") : base) + "~" +
                                std::to_string(number) + (extension.empty() ? "" : "." + extension);
        // Comparison ignores case, so "longre~1.dat" in taken blocks "LONGRE~1.DAT".
        const bool used = std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
            return sameName(other, candidate);
        });
        if (!used) {
            return candidate;
        }
    }
    return {};
}

bool RemoteNames::sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string RemoteNames::fileNameOf(std::string_view path) {
    // Only '/' separates parts; a path ending in '/' gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace corvix
