// SPDX-License-Identifier: MIT
#include "engine/CommandTable.h"

#include "engine/Text.h"

namespace corvix::sim {

// Names are stored upper case, and a missing long name falls back to the short one, so both keys
// may be the same.
void CommandTable::add(CommandSpec command) {
    command.shortName = Text::upper(command.shortName);
    command.longName = Text::upper(command.longName.empty() ? command.shortName : command.longName);
    entries_.push_back(std::move(command));
    // The deque keeps this pointer valid while later entries are pushed. A name added again is
    // repointed to the new entry, and the earlier entry stays in the deque.
    const CommandSpec* entry = &entries_.back();
    byName_[entry->shortName] = entry;
    byName_[entry->longName] = entry;
}

// The lookup is exact, so callers pass the header already upper-cased. std::less<> lets a
// string_view search without building a string.
const CommandSpec* CommandTable::find(std::string_view header) const {
    const auto it = byName_.find(header);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace corvix::sim
