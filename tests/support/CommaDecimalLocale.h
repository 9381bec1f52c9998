// SPDX-License-Identifier: MIT
#pragma once

#include <clocale>
#include <string>

namespace corvix::test {

// Puts the whole process under a German locale (comma as decimal point), as the Qt program is
// when the desktop runs in German, and puts the previous locale back at the end of the scope.
// ./scripts/install-deps.sh generates the locale.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // False when the locale is missing on this machine; the test then fails, as it proves
    // nothing under the C locale.
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

}  // namespace corvix::test
