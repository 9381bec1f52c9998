// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace corvix {

class SnapshotDatabase;

// The rows of one table of the snapshot database that a filter selects, walked one at a time
// with the current row's columns in the derived class's members. Open and Requery read the
// selected rows at once, in key order, so that deleting or adding rows meanwhile leaves the
// walk as it was. Every failure is shown to the person and reported as false.
class Recordset {
public:
    using Value = std::variant<std::monostate, long long, double, std::string>;

    // columns: the table's columns, its key first.
    Recordset(SnapshotDatabase& database, const char* table, std::vector<const char*> columns);
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The condition rows must meet ("[ParameterID] = 7"); empty: every row. It is written by
    // the program only, from numbers, never from what a person typed.
    std::string m_filter;

    bool Open();
    bool Requery();
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsEOF() const { return m_position >= m_rows.size(); }
    void MoveNext();

    // A new row with the columns' defaults; Update adds it.
    void AddNew();
    // Update writes the current row's members back.
    void Edit();
    bool Update();
    // Removes the current row from the table.
    bool Delete();
    // The key of the row Update added last.
    long long lastAddedKey() const { return m_lastAdded; }

protected:
    // Fills the members from a row's values, one per column in order.
    virtual void load(const std::vector<Value>& row) = 0;
    // The members as values, one per column in order.
    virtual std::vector<Value> store() const = 0;

    static long long integerOf(const Value& value);
    static double numberOf(const Value& value);
    static std::string textOf(const Value& value);

private:
    enum class Mode { None, Adding, Editing };

    bool readRows();
    std::vector<Value> currentRow(sqlite3_stmt* statement) const;
    void loadCurrent();
    bool insertRow(const std::vector<Value>& values);
    bool updateRow(std::vector<Value> values);
    // Runs sql with values bound to its "?" in order.
    bool run(const std::string& sql, const std::vector<Value>& values);

    SnapshotDatabase& m_database;
    std::string m_table;
    std::vector<const char*> m_columns;
    std::vector<std::vector<Value>> m_rows;
    size_t m_position = 0;
    bool m_open = false;
    Mode m_mode = Mode::None;
    long long m_lastAdded = 0;
};

}  // namespace corvix
