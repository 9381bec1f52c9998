// SPDX-License-Identifier: MIT
#include "shell/CommandRules.h"

#include "comm/IdentificationRecord.h"
#include "shell/MainCommands.h"

namespace corvix {

namespace {

// Newer-generation firmware before build 36000 has no front-panel codes to send.
constexpr int kFirstFrontPanelBuild = 36000;

}  // namespace

// Only the newer model family is ever limited, and any command id not listed is allowed. Clock
// setting and both firmware commands are refused to that family outright.
bool CommandRules::allowed(int commandId, const IdentificationRecord& ident) {
    bool newer = ident.modelFamily == kFamilyNewer;
    switch (commandId) {
        case cmd::kSetClock:
        case cmd::kFirmwareFromFile:
        case cmd::kFirmwareWizard:
            return !newer;
        case cmd::kNewMassStorage:
            return !newer || ident.massStorageCapable;
        case cmd::kNewFrontPanel:
            // A build of zero or below counts as unknown and passes. For example, build 35999 is
            // refused and 36000 is allowed.
            return !newer || ident.buildNumber <= 0 || ident.buildNumber >= kFirstFrontPanelBuild;
        default:
            return true;
    }
}

}  // namespace corvix
