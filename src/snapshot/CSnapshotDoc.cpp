// SPDX-License-Identifier: MIT
#include "snapshot/CSnapshotDoc.h"

#include <optional>

#include "comm/DeviceRegistry.h"
#include "comm/LinkSettingsGuard.h"
#include "shell/AppContext.h"
#include "shell/BusyOperation.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "snapshot/CParameterResults.h"
#include "snapshot/ParameterEvaluation.h"

namespace corvix {

namespace {

// Copies the recordset's current row, so the caller must stand on a valid record.
CSnapshotDoc::Definition definitionOf(const CParameterList& list) {
    return {list.m_parameterId, list.m_shortName, list.m_verboseName,
            list.m_description, list.m_sources,   list.m_arguments};
}

}  // namespace

bool CSnapshotDoc::open(const std::string& path) {
    return m_database.open(path);
}

// Sets the filter before opening or requerying, so one recordset can be pointed at different rows
// in turn, as rebuild does for each result's definition.
bool CSnapshotDoc::openFiltered(Recordset& recordset, const std::string& filter) {
    recordset.m_filter = filter;
    return recordset.IsOpen() ? recordset.Requery() : recordset.Open();
}

// A result whose definition row is missing leaves the first two columns empty, but its value,
// state, sources and arguments still show.
CSnapshotDoc::Row CSnapshotDoc::makeRow(const CParameterList& definition,
                                        const CParameterResults& result) {
    Row row;
    row.valueId = result.m_valueId;
    if (!definition.IsEOF()) {
        row.columns[0] = definition.m_shortName;
        row.columns[1] = definition.m_verboseName;
    }
    row.storedValue = result.m_floatValue;
    // The Value column starts as the stored number in %g form, e.g. 0.000125 stays 0.000125 and
    // 1234567 becomes 1.23457e+06.
    row.columns[kValueColumn] = formatText("%g", result.m_floatValue);
    row.columns[kStateColumn] = result.m_state;
    row.columns[4] = result.m_source1;
    row.columns[5] = result.m_source2;
    for (size_t i = 0; i < result.m_args.size(); ++i) {
        row.columns[6 + i] = result.m_args[i];
    }
    return row;
}

std::vector<CSnapshotDoc::Row> CSnapshotDoc::rebuild(bool reevaluate) {
    WaitCursor wait(ui());
    std::vector<Row> rows;
    if (!isOpen()) {
        return rows;
    }
    BusyOperation operation;
    // There is a link only with reevaluate and a successful CheckActiveDevice. Otherwise every row
    // comes straight from the database.
    DeviceLink* link =
        reevaluate && m_devices.CheckActiveDevice() ? &m_devices.GetActiveDevice() : nullptr;
    std::optional<LinkSettingsGuard> settings;
    if (link) {
        // The header mode is saved before it is switched off, so the guard can put it back when
        // settings leaves scope at the end of the call.
        settings.emplace(*link);
        settings->saveHeaderMode();
        link->WriteString("CHDR OFF");
    }
    CParameterResults results(m_database);
    CParameterList definition(m_database);
    if (!openFiltered(results, {})) {
        return rows;
    }
    for (; !results.IsEOF(); results.MoveNext()) {
        // Each result requeries the definition recordset on its own parameter id. A failed query
        // ends the loop and returns the rows gathered so far.
        if (!openFiltered(definition, formatText("[ParameterID] = %ld", results.m_parameterId))) {
            break;
        }
        Row row = makeRow(definition, results);
        // A result whose definition is gone has nothing to ask the instrument.
        if (link && !definition.IsEOF() &&
            (!ParameterEvaluation::evaluate(*link,
                                            ParameterEvaluation::command(definition, results),
                                            row.columns[kValueColumn], row.columns[kStateColumn]) ||
             BusyOperation::cancelled())) {
            // Once an evaluation fails or the person cancels, link is dropped, so the remaining
            // rows keep their stored values and the instrument is not asked again.
            link = nullptr;
        }
        // A reply of 1.5 for a stored 1.5 still counts as the stored value, because both texts
        // read "1.5". A reply of 1.50 does not.
        row.showsStoredValue = row.columns[kValueColumn] == formatText("%g", row.storedValue);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Empty when the database is closed or the query fails.
std::vector<CSnapshotDoc::Definition> CSnapshotDoc::definitions() {
    std::vector<Definition> list;
    CParameterList definition(m_database);
    if (isOpen() && openFiltered(definition, {})) {
        for (; !definition.IsEOF(); definition.MoveNext()) {
            list.push_back(definitionOf(definition));
        }
    }
    return list;
}

// A linear search over a fresh query; the first definition with a matching short name wins.
std::optional<CSnapshotDoc::Definition> CSnapshotDoc::definitionByName(
    const std::string& shortName) {
    for (Definition& definition : definitions()) {
        if (definition.shortName == shortName) {
            return definition;
        }
    }
    return std::nullopt;
}

std::optional<long> CSnapshotDoc::addParameter(long parameterId, const std::string& source1,
                                               const std::string& source2) {
    CParameterResults results(m_database);
    // Filter "0" selects no rows, so the recordset opens empty only to add one.
    if (!isOpen() || !openFiltered(results, "0")) {
        return std::nullopt;
    }
    results.AddNew();
    results.m_parameterId = parameterId;
    results.m_source1 = source1;
    results.m_source2 = source2;
    if (!results.Update()) {
        return std::nullopt;
    }
    return static_cast<long>(results.lastAddedKey());
}

bool CSnapshotDoc::confirmRemoval(size_t count) {
    // Two or more results use the all-selected wording, and fewer use the single form. Only Yes
    // counts, so No and Cancel both refuse.
    std::string question = std::string(text(StringId::SnapshotDelete)) + " " +
                           text(count >= 2 ? StringId::SnapshotAllSelectedParameters
                                           : StringId::SnapshotSelectedParameters);
    return ui().ask(question, QuestionButtons::YesNoCancel, text(StringId::SnapshotAreYouSure)) ==
           Answer::Yes;
}

// Reopens the recordset on one key at a time. A key that matches nothing is skipped without
// counting. The first failed query or delete ends the loop, and earlier deletions stay done.
int CSnapshotDoc::removeResults(const std::vector<long>& valueIds) {
    int removed = 0;
    CParameterResults results(m_database);
    for (long valueId : valueIds) {
        if (!isOpen() || !openFiltered(results, formatText("[ValueID] = %ld", valueId))) {
            break;
        }
        if (!results.IsEOF()) {
            if (!results.Delete()) {
                break;
            }
            ++removed;
        }
        // Closed so the next key's openFiltered goes through Open rather than Requery.
        results.Close();
    }
    return removed;
}

std::optional<CSnapshotDoc::Properties> CSnapshotDoc::properties(long valueId) {
    CParameterResults results(m_database);
    CParameterList definition(m_database);
    // None when the result is missing or the definition query fails. A result whose definition row
    // is gone still gets properties, with an empty long name and 0 sources.
    if (!isOpen() || !openFiltered(results, formatText("[ValueID] = %ld", valueId)) ||
        results.IsEOF() ||
        !openFiltered(definition, formatText("[ParameterID] = %ld", results.m_parameterId))) {
        return std::nullopt;
    }
    return Properties{valueId,
                      results.m_parameterId,
                      results.m_source1,
                      results.m_source2,
                      results.m_args,
                      definition.IsEOF() ? std::string() : definition.m_verboseName,
                      definition.IsEOF() ? 0 : definition.m_sources};
}

bool CSnapshotDoc::saveProperties(const Properties& properties) {
    CParameterResults results(m_database);
    CParameterList definition(m_database);
    // Every check runs before BEGIN, so an early false leaves no transaction open.
    if (!isOpen() || !m_database.checkWritable() ||
        !openFiltered(results, formatText("[ValueID] = %ld", properties.valueId)) ||
        !openFiltered(definition, formatText("[ParameterID] = %ld", properties.parameterId)) ||
        results.IsEOF() || definition.IsEOF() || !m_database.execute("BEGIN")) {
        return false;
    }
    results.Edit();
    results.m_parameterId = properties.parameterId;
    results.m_source1 = properties.source1;
    results.m_source2 = properties.source2;
    results.m_args = properties.args;
    definition.Edit();
    definition.m_verboseName = properties.verboseName;
    definition.m_sources = properties.sources;
    // Both tables change, or neither does.
    if (!results.Update() || !definition.Update()) {
        m_database.execute("ROLLBACK");
        return false;
    }
    return m_database.execute("COMMIT");
}

}  // namespace corvix
