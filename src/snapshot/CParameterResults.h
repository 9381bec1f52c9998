// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

#include "snapshot/Recordset.h"

namespace corvix {

// The "[ParameterResults]" table: one row per stored result of a parameter, with the sources
// and argument values it was measured with.
class CParameterResults : public Recordset {
public:
    explicit CParameterResults(SnapshotDatabase& database);

    long m_valueId = 0;
    long m_parameterId = 0;
    long m_runId = 0;
    double m_floatValue = 0;
    std::string m_stringValue;
    std::array<std::string, 4> m_args;
    std::string m_source1;
    std::string m_source2;
    std::string m_state;

protected:
    void load(const std::vector<Value>& row) override;
    std::vector<Value> store() const override;
};

}  // namespace corvix
