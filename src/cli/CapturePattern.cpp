// SPDX-License-Identifier: MIT
#include "cli/CapturePattern.h"

#include <cctype>

namespace corvix {

namespace {

// Where "-0001" goes in a name without a counter: before the extension of its last part.
size_t counterPlace(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    // A dot marks an extension only when it is neither the name's first character nor the first
    // character of the last part, so ".rc" and "dir/.rc" take the counter at the end.
    // "shots/a.png" gives slash 5 and dot 7, so the counter goes at 7.
    bool hasExtension =
        dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash + 1);
    return hasExtension ? dot : name.size();
}

}  // namespace

std::optional<CapturePattern> CapturePattern::parse(const std::string& pattern, int count,
                                                    std::string& error) {
    CapturePattern result;
    // text is the part being filled: m_before until the counter is met, m_after after it.
    std::string* text = &result.m_before;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            *text += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            *text += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) {
            ++end;
        }
        // end - i counts the % and its digits, so at most three width digits pass: "%999d" gives
        // 4, "%1234d" gives 5 and is refused.
        if (end >= pattern.size() || pattern[end] != 'd' || result.m_counted || end - i > 4) {
            error = "the name " + pattern +
                    " may hold one counter %d (or %03d and the like) and %% for a percent sign";
            return std::nullopt;
        }
        // "%03d" gives 3 and "%d" gives 0 (no padding). name() always pads with '0', so "%3d" pads
        // with zeros as well.
        result.m_width = end > i + 1 ? std::stoi(pattern.substr(i + 1, end - i - 1)) : 0;
        result.m_counted = true;
        text = &result.m_after;
        // Stops on the 'd'; the loop's ++i then steps past it.
        i = end;
    }
    // A single capture keeps a name without a counter unchanged.
    if (!result.m_counted && count > 1) {
        size_t place = counterPlace(result.m_before);
        result.m_after = result.m_before.substr(place);
        // With count 2, "shot.png" becomes m_before "shot-", m_after ".png" and width 4, giving
        // "shot-0001.png".
        result.m_before = result.m_before.substr(0, place) + "-";
        result.m_width = kDefaultWidth;
        result.m_counted = true;
    }
    return result;
}

std::string CapturePattern::name(int number) const {
    if (!m_counted) {
        return m_before;
    }
    std::string digits = std::to_string(number);
    // Zeros are added only up to m_width and longer numbers are not cut, so width 4 gives "0007"
    // for 7 and "12345" for 12345.
    if (digits.size() < static_cast<size_t>(m_width)) {
        digits.insert(0, static_cast<size_t>(m_width) - digits.size(), '0');
    }
    return m_before + digits + m_after;
}

}  // namespace corvix
