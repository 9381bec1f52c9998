// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace corvix {

// The file names of a series of captures. A name may hold one counter written as printf's
// "%d" with an optional zero-padded width ("shot-%03d.png"), and "%%" for a percent sign; a
// name without a counter gets "-0001", "-0002", ... before its extension when more than one
// capture is taken.
class CapturePattern {
public:
    static constexpr int kDefaultWidth = 4;

    // Empty, with the reason in error, when the name holds another conversion or two counters.
    static std::optional<CapturePattern> parse(const std::string& pattern, int count,
                                               std::string& error);
    // The name of capture number (from 1).
    std::string name(int number) const;

private:
    std::string m_before;
    std::string m_after;
    int m_width = 0;
    bool m_counted = false;
};

}  // namespace corvix
