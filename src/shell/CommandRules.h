// SPDX-License-Identifier: MIT
#pragma once

namespace corvix {

struct IdentificationRecord;

// Which main-window commands the active instrument allows, by its identification record.
class CommandRules {
public:
    static bool allowed(int commandId, const IdentificationRecord& ident);
};

}  // namespace corvix
