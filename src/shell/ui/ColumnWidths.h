// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

class QTreeView;

namespace corvix {

// A list window's column widths kept in the profile, one value "ColumnWidth1",
// "ColumnWidth2", ... per column in the window's own section.
class ColumnWidths {
public:
    // Gives each column its stored width, or its default when none is stored.
    static void restore(QTreeView* list, const std::string& section,
                        const std::vector<int>& defaults);
    // Stores the widths. A width that is negative or wider than nine tenths of the list would
    // leave other columns out of sight; it is stored as a tenth of the list's width instead.
    static void save(const QTreeView* list, const std::string& section, int columns);
};

}  // namespace corvix
