// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

class QTreeWidget;

namespace corvix {

// The columns of a window's report list, their widths kept in the profile section of the
// window as "ColumnWidth1", "ColumnWidth2", ...
class ListColumns {
public:
    struct Column {
        const char* title;
        int width;  // used until a width is saved
    };

    // Sets the titles and the saved widths; returns the columns that have no saved width yet.
    static std::vector<int> load(QTreeWidget* list, const char* section,
                                 const std::vector<Column>& columns);
    // Saves every column's width. A width that is negative or wider than most of the window
    // would leave other columns out of sight; such a width becomes a tenth of that limit.
    static void save(const QTreeWidget* list, const char* section);
};

}  // namespace corvix
