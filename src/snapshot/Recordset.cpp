// SPDX-License-Identifier: MIT
#include "snapshot/Recordset.h"

#include <sqlite3.h>

#include <memory>

#include "snapshot/SnapshotDatabase.h"

namespace corvix {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Maps the column's SQLite storage class to the variant: integers become long long, floats double,
// NULL the empty alternative, and anything else (text and blobs alike) is read as text, with a
// null text pointer giving an empty string.
Recordset::Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_NULL:
            return std::monostate{};
        default: {
            const auto* text = sqlite3_column_text(statement, column);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
}

// Binds by whichever alternative the variant holds, so an empty value binds NULL. SQLITE_TRANSIENT
// makes SQLite copy the text at once, so the string need not outlive the statement. SQLite's code
// is returned so that run stops at the first bind that fails.
int bind(sqlite3_stmt* statement, int index, const Recordset::Value& value) {
    if (const auto* integer = std::get_if<long long>(&value)) {
        return sqlite3_bind_int64(statement, index, *integer);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return sqlite3_bind_double(statement, index, *number);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return sqlite3_bind_text(statement, index, text->c_str(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(statement, index);
}

// Square brackets make SQLite read the name as an identifier even if it is a keyword or holds
// spaces, e.g. "ParameterID" becomes "[ParameterID]".
std::string bracketed(const char* name) {
    return std::string("[") + name + "]";
}

}  // namespace

// The table name is stored already bracketed, so each statement built later appends it as it is.
// The columns must not be empty, because the SQL built later reads the first column as the key.
Recordset::Recordset(SnapshotDatabase& database, const char* table,
                     std::vector<const char*> columns)
    : m_database(database), m_table(bracketed(table)), m_columns(std::move(columns)) {}

Recordset::~Recordset() = default;

// m_open follows the read, so a failed read leaves the recordset closed and without rows.
bool Recordset::Open() {
    m_open = readRows();
    return m_open;
}

// Rereads with the current m_filter and goes back to the first row, so changes made since Open
// become visible.
bool Recordset::Requery() {
    return Open();
}

// With the rows gone, IsEOF is true, because position 0 is not below a size of 0.
void Recordset::Close() {
    m_rows.clear();
    m_position = 0;
    m_open = false;
    m_mode = Mode::None;
}

// After the last row the position equals the row count; loadCurrent then loads nothing and the
// members keep the last row's values.
void Recordset::MoveNext() {
    if (!IsEOF()) {
        ++m_position;
        loadCurrent();
    }
}

// Builds the query from the columns in order. For example, columns {"ValueID", "RunID"} on
// [ParameterResults] with filter "[ParameterID] = 7" give "SELECT [ValueID], [RunID] FROM
// [ParameterResults] WHERE [ParameterID] = 7 ORDER BY [ValueID]".
bool Recordset::readRows() {
    m_rows.clear();
    m_position = 0;
    m_mode = Mode::None;
    std::string sql = "SELECT ";
    for (size_t i = 0; i < m_columns.size(); ++i) {
        sql += (i ? ", " : "") + bracketed(m_columns[i]);
    }
    sql += " FROM " + m_table;
    if (!m_filter.empty()) {
        sql += " WHERE " + m_filter;
    }
    sql += " ORDER BY " + bracketed(m_columns[0]);
    sqlite3_stmt* raw = nullptr;
    // If preparing fails, the code is neither OK nor ROW, so the loop is skipped and the failure
    // is reported below.
    int code = sqlite3_prepare_v2(m_database.handle(), sql.c_str(), -1, &raw, nullptr);
    Statement statement(raw, &sqlite3_finalize);
    // The first pass starts from SQLITE_OK; stepping goes on while rows come and stops at
    // SQLITE_DONE or at any error.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(raw);
        if (code == SQLITE_ROW) {
            m_rows.push_back(currentRow(raw));
        }
    }
    // Rows read before an error are dropped, so a failed read never leaves a partial walk.
    if (code != SQLITE_DONE) {
        m_database.reportFailure();
        m_rows.clear();
        return false;
    }
    // Loads the first row into the members; an empty result leaves the members untouched with
    // IsEOF true.
    loadCurrent();
    return true;
}

// Reads the columns by index in m_columns order, which is the order the SELECT listed them.
std::vector<Recordset::Value> Recordset::currentRow(sqlite3_stmt* statement) const {
    std::vector<Value> row;
    for (int column = 0; column < static_cast<int>(m_columns.size()); ++column) {
        row.push_back(columnValue(statement, column));
    }
    return row;
}

void Recordset::loadCurrent() {
    if (!IsEOF()) {
        load(m_rows[m_position]);
    }
}

void Recordset::AddNew() {
    // Each value is the empty alternative, so the derived class's load decides what an empty
    // column becomes. The cached rows and the position stay as they were.
    load(std::vector<Value>(m_columns.size()));
    m_mode = Mode::Adding;
}

void Recordset::Edit() {
    // At the end of the rows there is nothing to edit, so the mode stays None and a following
    // Update returns false.
    m_mode = IsEOF() ? Mode::None : Mode::Editing;
}

bool Recordset::Update() {
    Mode mode = m_mode;
    // The mode is cleared before anything can fail, so each Update needs its own AddNew or Edit
    // first.
    m_mode = Mode::None;
    if (mode == Mode::None || !m_database.checkWritable()) {
        return false;
    }
    return mode == Mode::Adding ? insertRow(store()) : updateRow(store());
}

// Columns left without a value keep the table's defaults; the key is SQLite's to give.
bool Recordset::insertRow(const std::vector<Value>& values) {
    // Lists only non-key columns that hold a value. For example, values {empty, "AMPL", empty, 3}
    // over four columns give "([ShortName], [Sources]) VALUES (?, ?)" when those are the columns'
    // names.
    std::string names, marks;
    std::vector<Value> given;
    for (size_t i = 1; i < m_columns.size(); ++i) {
        if (!std::holds_alternative<std::monostate>(values[i])) {
            names += (given.empty() ? "" : ", ") + bracketed(m_columns[i]);
            marks += given.empty() ? "?" : ", ?";
            given.push_back(values[i]);
        }
    }
    // SQL has no empty column list, so a row with no values uses DEFAULT VALUES instead.
    std::string sql = given.empty()
                          ? "INSERT INTO " + m_table + " DEFAULT VALUES"
                          : "INSERT INTO " + m_table + " (" + names + ") VALUES (" + marks + ")";
    if (!run(sql, given)) {
        return false;
    }
    // The new row is not added to the cached rows; it shows up in the walk only after Requery.
    m_lastAdded = sqlite3_last_insert_rowid(m_database.handle());
    return true;
}

// The row keeps its key whatever the members say.
bool Recordset::updateRow(std::vector<Value> values) {
    std::string assignments;
    // Every non-key column is assigned, including empty ones, which bind NULL.
    for (size_t i = 1; i < m_columns.size(); ++i) {
        assignments += (i > 1 ? ", " : "") + bracketed(m_columns[i]) + " = ?";
    }
    std::string sql =
        "UPDATE " + m_table + " SET " + assignments + " WHERE " + bracketed(m_columns[0]) + " = ?";
    // The key comes from the cached row, not from what store returned.
    values[0] = m_rows[m_position][0];
    // Binding order follows the "?" order: the non-key columns first, then the key for WHERE. With
    // three columns this gives {column 1, column 2, key}.
    std::vector<Value> bound(values.begin() + 1, values.end());
    bound.push_back(values[0]);
    if (!run(sql, bound)) {
        return false;
    }
    // The cache is updated only after the database accepted the change.
    m_rows[m_position] = std::move(values);
    return true;
}

bool Recordset::Delete() {
    if (IsEOF() || !m_database.checkWritable()) {
        return false;
    }
    // The deleted row stays in the cache and the position does not move, so the walk goes on as it
    // was.
    return run("DELETE FROM " + m_table + " WHERE " + bracketed(m_columns[0]) + " = ?",
               {m_rows[m_position][0]});
}

// Prepares, binds values to parameters 1, 2, and so on, and steps once. Only SQLITE_DONE counts as
// success, so a statement that yields a row is reported as a failure.
bool Recordset::run(const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(m_database.handle(), sql.c_str(), -1, &raw, nullptr);
    Statement statement(raw, &sqlite3_finalize);
    for (size_t i = 0; code == SQLITE_OK && i < values.size(); ++i) {
        code = bind(raw, static_cast<int>(i) + 1, values[i]);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(raw);
    }
    if (code != SQLITE_DONE) {
        m_database.reportFailure();
        return false;
    }
    return true;
}

// A double is truncated toward zero (2.9 gives 2); text and empty values give 0.
long long Recordset::integerOf(const Value& value) {
    if (const auto* integer = std::get_if<long long>(&value)) {
        return *integer;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return static_cast<long long>(*number);
    }
    return 0;
}

// Integers are widened; text and empty values give 0.0.
double Recordset::numberOf(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    return static_cast<double>(integerOf(value));
}

// Numbers give an empty string; they are not formatted as text.
std::string Recordset::textOf(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

}  // namespace corvix
