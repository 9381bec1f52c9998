// SPDX-License-Identifier: MIT
#include "shell/ui/ListColumns.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <string>

#include "shell/AppContext.h"
#include "shell/Profile.h"

namespace corvix {

namespace {

// Columns are counted from zero here but named from one: column 0 is "ColumnWidth1".
std::string valueName(int column) {
    return "ColumnWidth" + std::to_string(column + 1);
}

}  // namespace

std::vector<int> ListColumns::load(QTreeWidget* list, const char* section,
                                   const std::vector<Column>& columns) {
    QStringList titles;
    for (const Column& column : columns) {
        titles << column.title;
    }
    list->setHeaderLabels(titles);
    // With stretching off, the last column keeps its saved width instead of filling the rest of
    // the list.
    list->header()->setStretchLastSection(false);
    std::vector<int> unsaved;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // The fallback of -1 marks a missing value; a stored negative width is treated as missing
        // too.
        const int saved = profile().getInt(section, valueName(i), -1);
        list->setColumnWidth(i, saved < 0 ? columns[static_cast<size_t>(i)].width : saved);
        if (saved < 0) {
            unsaved.push_back(i);
        }
    }
    // The caller can size these columns itself, for example to their contents.
    return unsaved;
}

void ListColumns::save(const QTreeWidget* list, const char* section) {
    // Integer arithmetic: a 500-pixel list gives a limit of 450, and a column outside it is saved
    // as 45.
    const int limit = list->width() * 9 / 10;
    for (int i = 0; i < list->columnCount(); ++i) {
        int width = list->columnWidth(i);
        if (width < 0 || width > limit) {
            width = limit / 10;
        }
        profile().setInt(section, valueName(i), width);
    }
}

}  // namespace corvix
