// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

#include "snapshot/Recordset.h"

namespace corvix {

// The "[ParameterList]" table: one row per measurement parameter the instrument can be asked
// to evaluate, with the sources and up to four arguments it takes.
class CParameterList : public Recordset {
public:
    static constexpr int kArguments = 4;

    struct ArgumentInfo {
        std::string name;  // empty: the argument is not used
        std::string range;
        std::string type;
    };

    explicit CParameterList(SnapshotDatabase& database);

    long m_parameterId = 0;
    std::string m_shortName;
    std::string m_verboseName;
    std::string m_description;
    int m_sources = 0;
    std::array<ArgumentInfo, kArguments> m_arguments;

protected:
    void load(const std::vector<Value>& row) override;
    std::vector<Value> store() const override;
};

}  // namespace corvix
