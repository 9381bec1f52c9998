// SPDX-License-Identifier: MIT
#include "engine/CommandTable.h"

#include "engine/Text.h"

namespace corvix::sim {

void CommandTable::add(CommandSpec spec) {
    spec.shortName = Text::upper(spec.shortName);
    spec.longName = Text::upper(spec.longName.empty() ? spec.shortName : spec.longName);
    specs_.push_back(std::move(spec));
    const CommandSpec* entry = &specs_.back();
    byName_[entry->shortName] = entry;
    byName_[entry->longName] = entry;
}

const CommandSpec* CommandTable::find(std::string_view header) const {
    const auto it = byName_.find(header);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace corvix::sim
