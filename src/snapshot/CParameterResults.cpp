// SPDX-License-Identifier: MIT
#include "snapshot/CParameterResults.h"

#include "snapshot/SnapshotCatalogue.h"

namespace corvix {

// Its column list is the second entry of the snapshot catalogue's tables.
CParameterResults::CParameterResults(SnapshotDatabase& database)
    : Recordset(database, "ParameterResults", SnapshotCatalogue::tables()[1].second) {}

// Columns by position: 0 value id, 1 parameter id, 2 run id, 3 number, 4 text, 5 to 8 the four
// arguments, 9 and 10 the sources, 11 the state. store must keep the same order.
void CParameterResults::load(const std::vector<Value>& row) {
    m_valueId = static_cast<long>(integerOf(row[0]));
    m_parameterId = static_cast<long>(integerOf(row[1]));
    m_runId = static_cast<long>(integerOf(row[2]));
    m_floatValue = numberOf(row[3]);
    m_stringValue = textOf(row[4]);
    for (size_t i = 0; i < m_args.size(); ++i) {
        // m_args has four entries, so this reads columns 5 through 8.
        m_args[i] = textOf(row[5 + i]);
    }
    m_source1 = textOf(row[9]);
    m_source2 = textOf(row[10]);
    m_state = textOf(row[11]);
}

std::vector<Recordset::Value> CParameterResults::store() const {
    return {static_cast<long long>(m_valueId),
            static_cast<long long>(m_parameterId),
            static_cast<long long>(m_runId),
            m_floatValue,
            m_stringValue,
            m_args[0],
            m_args[1],
            m_args[2],
            m_args[3],
            m_source1,
            m_source2,
            m_state};
}

}  // namespace corvix
