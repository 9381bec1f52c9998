// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace corvix {

enum ModelFamily : int {
    kFamilyUnknown = -1,
    kFamilyClassic = 0,
    kFamilyNewer = 1,  // newer-generation instrument
    kFamilyPc = 2,     // the PC itself, the device list's entry "0"
};

// A newer instrument's traces are read from M1 to M4 whatever memory count it reports.
constexpr int kReadableMemories = 4;

// What identification learned about the instrument behind a link; saved with the device
// list under the names in the comments.
struct IdentificationRecord {
    int buildNumber = -1;              // "BuildNumber"
    int modelFamily = kFamilyUnknown;  // "ModelFamily"
    int channelCount = 4;              // "NbChannels"
    int functionCount = 4;             // "NbFunctions"
    int parameterCount = 4;            // "NbParameters"
    int memoryCount = 4;               // "NbMemories"
    int testCount = 4;                 // "NbTests"
    std::string model;                 // "Model"
    std::string options;               // "Options"
    std::string version;               // "Version"
    int versionNumber = 0;             // numeric form of version
    std::string serialNumber;          // third field of the identification reply
    int processorMemory = 0;           // "ProcessorMemory"
    int acquisitionMemory = 0;         // "AcquisitionMemory"
    int memoryChannels = 0;            // "Channels"
    bool alive = false;                // "Alive": answered at the last identification
    bool canTest = false;              // "CanTest"
    bool isColor = false;              // "IsColorScope"
    bool isNova = false;               // "IsNovaScope"
    bool powerOn = false;              // "PowerOn"
    bool massStorageCapable = true;    // "IsMassStorageCapable"

    // The PC's own entry has nothing to answer with and still counts as there.
    bool answered() const { return alive || modelFamily == kFamilyPc; }
};

}  // namespace corvix
