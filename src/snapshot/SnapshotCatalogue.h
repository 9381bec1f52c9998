// SPDX-License-Identifier: MIT
#pragma once

#include <utility>
#include <vector>

struct sqlite3;

namespace corvix {

// What a new snapshot database holds: the two tables, the instrument's standard measurement
// parameters with their sources and arguments, and a few stored results, so that the window
// has something to show and evaluate on its first start.
class SnapshotCatalogue {
public:
    using Table = std::pair<const char*, std::vector<const char*>>;

    // Each table with its columns, the key first.
    static const std::vector<Table>& tables();
    // Makes the tables and fills them in one transaction; false when SQLite failed.
    static bool create(sqlite3* db);
};

}  // namespace corvix
