// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/CParameterList.h"
#include "snapshot/SnapshotDatabase.h"

namespace corvix {

class CParameterResults;
class DeviceRegistry;

// The parameter snapshot's document: the stored results of the snapshot database as the
// list shows them, the instrument's evaluation of them, and the changes the window makes to
// the two tables.
class CSnapshotDoc {
public:
    // Parameter, Definition, Value, State, Source1, Source2, Arg1 .. Arg4.
    static constexpr int kColumns = 10;
    static constexpr int kValueColumn = 2;
    static constexpr int kStateColumn = 3;

    struct Row {
        long valueId = 0;
        std::array<std::string, kColumns> columns;
        // The database's value; the Value column shows it (formatted "%g") until the
        // instrument's reply replaces it.
        double storedValue = 0;
        bool showsStoredValue = true;
    };

    struct Definition {
        long parameterId = 0;
        std::string shortName;
        std::string verboseName;
        std::string description;
        int sources = 0;
        std::array<CParameterList::ArgumentInfo, CParameterList::kArguments> arguments;
    };

    // What the properties dialog edits: the result's definition, sources and arguments, and
    // the long name and number of sources of that definition.
    struct Properties {
        long valueId = 0;
        long parameterId = 0;
        std::string source1;
        std::string source2;
        std::array<std::string, CParameterList::kArguments> args;
        std::string verboseName;
        int sources = 0;
    };

    explicit CSnapshotDoc(DeviceRegistry& devices) : m_devices(devices) {}

    // Opens the database (made first when missing); false after a message.
    bool open(const std::string& path = SnapshotDatabase::defaultPath());
    bool isOpen() const { return m_database.isOpen(); }
    const std::string& path() const { return m_database.path(); }
    DeviceRegistry& devices() { return m_devices; }

    // Every stored result in key order. With reevaluate, and an instrument that answers,
    // each row's Value and State come from the instrument instead (the database keeps its
    // own); the instrument's header mode is put back afterwards.
    std::vector<Row> rebuild(bool reevaluate);

    std::vector<Definition> definitions();
    std::optional<Definition> definitionByName(const std::string& shortName);

    // Adds a result of the definition measured on the sources; its key, or none after a
    // message.
    std::optional<long> addParameter(long parameterId, const std::string& source1 = "C1",
                                     const std::string& source2 = {});
    // Asks whether count selected results may go.
    static bool confirmRemoval(size_t count);
    // Deletes the results with these keys; the number deleted.
    int removeResults(const std::vector<long>& valueIds);

    std::optional<Properties> properties(long valueId);
    bool saveProperties(const Properties& properties);

private:
    static Row makeRow(const CParameterList& definition, const CParameterResults& result);
    // The recordset on the rows the filter picks, opened; false after a message.
    static bool openFiltered(Recordset& recordset, const std::string& filter);

    DeviceRegistry& m_devices;
    SnapshotDatabase m_database;
};

}  // namespace corvix
