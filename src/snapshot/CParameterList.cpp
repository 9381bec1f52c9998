// SPDX-License-Identifier: MIT
#include "snapshot/CParameterList.h"

#include "snapshot/SnapshotCatalogue.h"

namespace corvix {

namespace {

// Columns 0 to 4 hold the id, short name, verbose name, description and sources. Each argument
// then takes three columns (name, range and type), so argument i starts at 5 + 3i, e.g. argument 3
// at column 14.
constexpr size_t kFirstArgumentColumn = 5;

}  // namespace

CParameterList::CParameterList(SnapshotDatabase& database)
    : Recordset(database, "ParameterList", SnapshotCatalogue::tables()[0].second) {}

void CParameterList::load(const std::vector<Value>& row) {
    m_parameterId = static_cast<long>(integerOf(row[0]));
    m_shortName = textOf(row[1]);
    m_verboseName = textOf(row[2]);
    m_description = textOf(row[3]);
    m_sources = static_cast<int>(integerOf(row[4]));
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        size_t column = kFirstArgumentColumn + 3 * i;
        m_arguments[i] = {textOf(row[column]), textOf(row[column + 1]), textOf(row[column + 2])};
    }
}

// Writes the columns in the order load reads them, 5 + 3 × 4 = 17 values in all.
std::vector<Recordset::Value> CParameterList::store() const {
    std::vector<Value> row = {static_cast<long long>(m_parameterId), m_shortName, m_verboseName,
                              m_description, static_cast<long long>(m_sources)};
    for (const ArgumentInfo& argument : m_arguments) {
        row.insert(row.end(), {argument.name, argument.range, argument.type});
    }
    return row;
}

}  // namespace corvix
