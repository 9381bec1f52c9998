// SPDX-License-Identifier: MIT
#include "shell/Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "shell/ClassicNumbers.h"

namespace corvix {

namespace {

// A stored text that is not wholly a number counts as absent, so a damaged profile falls
// back to the default instead of to zero.
template <typename T, typename Parse>
T parseOr(const std::string& text, T fallback, Parse parse) {
    if (text.empty()) {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    T value = parse(text.c_str(), &end);
    // Trailing blanks are accepted, since the parsers already skip leading ones. errno was cleared
    // because the parsers only set it on failure such as overflow.
    while (end && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    // If end equals the start, no digits were read; leftover text, as in "12abc", makes the whole
    // value count as absent.
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        return fallback;
    }
    return value;
}

}  // namespace

int Profile::getInt(const std::string& section, const std::string& name, int fallback) const {
    // Base 0 also accepts "0x1F" and octal "017". A value outside the 32-bit range, such as
    // "3000000000", gives the fallback.
    long value = parseOr<long>(getString(section, name, {}), fallback,
                               [](const char* s, char** e) { return std::strtol(s, e, 0); });
    if (value < INT32_MIN || value > INT32_MAX) {
        return fallback;
    }
    return static_cast<int>(value);
}

void Profile::setInt(const std::string& section, const std::string& name, int value) {
    setString(section, name, std::to_string(value));
}

double Profile::getDouble(const std::string& section, const std::string& name,
                          double fallback) const {
    return parseOr<double>(getString(section, name, {}), fallback, [](const char* s, char** e) {
        // Reading needs the C decimal point as well, so "0.5" stored by setDouble reads back under
        // any user locale.
        ClassicNumbers classic;
        return std::strtod(s, e);
    });
}

void Profile::setDouble(const std::string& section, const std::string& name, double value) {
    ClassicNumbers classic;
    char text[64];
    // Seventeen significant digits are enough for a double to read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", value);
    setString(section, name, text);
}

bool Profile::getBool(const std::string& section, const std::string& name, bool fallback) const {
    // Any non-zero number reads as true, so "2" is true.
    return getInt(section, name, fallback ? 1 : 0) != 0;
}

void Profile::setBool(const std::string& section, const std::string& name, bool value) {
    setInt(section, name, value ? 1 : 0);
}

}  // namespace corvix
