// SPDX-License-Identifier: MIT
#include "shell/ui/ColumnWidths.h"

#include <QTreeView>

#include "shell/AppContext.h"
#include "shell/Profile.h"

namespace corvix {

namespace {

// Profile names count from one, so column 0 is stored as "ColumnWidth1".
std::string valueName(int column) {
    return "ColumnWidth" + std::to_string(column + 1);
}

}  // namespace

void ColumnWidths::restore(QTreeView* list, const std::string& section,
                           const std::vector<int>& defaults) {
    // Only as many columns as there are defaults get a width restored.
    for (int i = 0; i < static_cast<int>(defaults.size()); ++i) {
        list->setColumnWidth(
            i, profile().getInt(section, valueName(i), defaults[static_cast<size_t>(i)]));
    }
}

void ColumnWidths::save(const QTreeView* list, const std::string& section, int columns) {
    int window = list->width();
    for (int i = 0; i < columns; ++i) {
        int width = list->columnWidth(i);
        // For example, a list 500 pixels wide allows widths up to 450, so a column 480 wide is
        // stored as 50.
        if (width < 0 || width > window * 9 / 10) {
            width = window / 10;
        }
        profile().setInt(section, valueName(i), width);
    }
}

}  // namespace corvix
