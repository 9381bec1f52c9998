// SPDX-License-Identifier: MIT
#pragma once

#include <locale.h>

namespace corvix {

// While one of these lives, the printf and scanf families of this thread write and read numbers
// with the C locale's decimal point. Everything that goes to an instrument or into a file is
// formatted inside one, because the Qt program's process locale follows the user's environment
// (a German desktop would otherwise send "0,5" to the instrument). Cheap enough for every line.
class ClassicNumbers {
public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    locale_t m_previous;
};

// Puts the process's LC_NUMERIC back to "C" after a toolkit has set the locale from the
// environment; what a person reads is formatted by the toolkit's own locale object.
void keepClassicProcessNumbers();

}  // namespace corvix
