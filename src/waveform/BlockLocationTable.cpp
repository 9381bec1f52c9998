// SPDX-License-Identifier: MIT
#include "waveform/BlockLocationTable.h"

namespace corvix {

namespace {

// Linear search returning the first slot of that name; empty-named slots are skipped, so an absent
// block is never found, even by an empty name, and both array sizes share the template.
template <typename Slots>
const BlockLocationTable::Slot* find(const Slots& slots, std::string_view name) {
    for (const BlockLocationTable::Slot& slot : slots) {
        if (!slot.name.empty() && slot.name == name) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace

const BlockLocationTable::Slot* BlockLocationTable::findBlock(std::string_view name) const {
    return find(m_blocks, name);
}

const BlockLocationTable::Slot* BlockLocationTable::findArray(std::string_view name) const {
    return find(m_arrays, name);
}

}  // namespace corvix
