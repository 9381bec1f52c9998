// SPDX-License-Identifier: MIT
#include "waveform/TraceNames.h"

#include <algorithm>
#include <array>

namespace corvix {

namespace {

const std::vector<std::string> kOtherMakerNames = {
    "CH1", "CH2", "CH3", "CH4", "MATH1", "MATH2", "MATH3", "MATH4", "REF1", "REF2", "REF3", "REF4"};
const std::vector<std::string> k58xxNames = {"C1", "C2", "C3", "C4", "MC",
                                             "MD", "EA", "EB", "FE", "FF"};
const std::vector<std::string> kClassicNames = {"C1", "C2", "C3", "C4", "M1", "M2",
                                                "M3", "M4", "TA", "TB", "TC", "TD"};
constexpr std::array<const char*, 6> kMemoryNames = {"M1", "M2", "M3", "M4", "MC", "MD"};

bool startsWith(const std::string& text, const char* prefix) {
    // rfind starting at 0 can match only at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

// A count of zero or less adds nothing. "C" and 3 give C1, C2, C3.
void addNumbered(std::vector<std::string>& names, const char* letter, int count) {
    for (int i = 1; i <= count; ++i) {
        names.push_back(letter + std::to_string(i));
    }
}

}  // namespace

bool isOtherMakerModel(const std::string& model) {
    return startsWith(model, "TDS");
}

std::vector<std::string> traceNames(const IdentificationRecord& ident) {
    // The order matters: a TDS model is the other maker's whatever its family, and a model
    // starting with "58" takes the fixed 58xx list before the family is looked at.
    if (isOtherMakerModel(ident.model)) {
        return kOtherMakerNames;
    }
    if (startsWith(ident.model, "58")) {
        return k58xxNames;
    }
    // Any family other than kFamilyNewer gets the classic list.
    if (ident.modelFamily != kFamilyNewer) {
        return kClassicNames;
    }
    std::vector<std::string> names;
    addNumbered(names, "C", ident.channelCount);
    // Only the memories a trace can be read from are offered.
    addNumbered(names, "M", std::min(ident.memoryCount, kReadableMemories));
    addNumbered(names, "F", ident.functionCount);
    return names;
}

bool isMemoryTraceName(const std::string& name) {
    // An exact, case-sensitive match against the six names.
    return std::find(kMemoryNames.begin(), kMemoryNames.end(), name) != kMemoryNames.end();
}

}  // namespace corvix
