// SPDX-License-Identifier: MIT
#include "shell/ClassicNumbers.h"

#include <clocale>

namespace corvix {

namespace {

locale_t classicLocale() {
    // Created once and kept for the life of the process: newlocale() per call would cost more
    // than the formatting it guards.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

ClassicNumbers::ClassicNumbers() : m_previous(uselocale(classicLocale())) {}

ClassicNumbers::~ClassicNumbers() {
    uselocale(m_previous);
}

void keepClassicProcessNumbers() {
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace corvix
