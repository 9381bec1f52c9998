// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

namespace corvix {

// One terminal macro: a command line sent a number of times, run from its toolbar button.
struct Macro {
    std::string name;     // the button text
    std::string command;  // a line as typed in the terminal, '<' and '>' included
    int repeat = 1;
};

// The eight macros of the profile section "Macros": "Macro%d", "Macro%dName" and
// "Macro%dRepeat" for n from 1 to 8.
class MacroTable {
public:
    static constexpr const char* kSection = "Macros";
    static constexpr int kCount = 8;
    static constexpr int kMinRepeat = 1;
    static constexpr int kMaxRepeat = 10000;

    std::array<Macro, kCount> macros;

    static MacroTable load();
    // Writes all 24 values. A repeat count out of range is shown to the person and nothing is
    // written; the result is then false.
    bool save() const;
    // The index of the first macro whose repeat count is out of range, -1 when there is none.
    int invalidRow() const;

    // Macro n (1 to 8) as stored now; an empty macro for any other n.
    static Macro read(int n);
    static std::string buttonText(int n) { return read(n).name; }
    // How often macro n is sent: its repeat count, none for a count below 1, at most the
    // editor's upper limit whatever the profile holds.
    static int runCount(const Macro& macro);
};

}  // namespace corvix
