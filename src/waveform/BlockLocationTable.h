// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvix {

// Where the blocks of one opened waveform image lie. A block whose length is 0 is absent: its
// slot keeps an empty name and is never found.
class BlockLocationTable {
public:
    struct Slot {
        std::string name;
        size_t start = 0;
        size_t length = 0;
        size_t items = 0;  // Array slots only
        size_t itemSize() const { return items ? length / items : 0; }
    };

    static constexpr std::array<std::string_view, 2> kBlockNames = {"WAVEDESC", "USER_TEXT"};
    // In the order they follow each other in the image.
    static constexpr std::array<std::string_view, 4> kArrayNames = {"TRIGTIME", "RISTIME",
                                                                    "DATA_ARRAY_1", "DATA_ARRAY_2"};

    const Slot* findBlock(std::string_view name) const;
    const Slot* findArray(std::string_view name) const;

    Slot& block(size_t index) { return m_blocks.at(index); }
    Slot& array(size_t index) { return m_arrays.at(index); }

private:
    std::array<Slot, kBlockNames.size()> m_blocks;
    std::array<Slot, kArrayNames.size()> m_arrays;
};

}  // namespace corvix
