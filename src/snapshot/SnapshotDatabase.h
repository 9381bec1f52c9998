// SPDX-License-Identifier: MIT
#pragma once

#include <string>

struct sqlite3;

namespace corvix {

// The parameter snapshot's database file: the definitions of measurement parameters
// ("[ParameterList]") and the results stored for them ("[ParameterResults]"). A missing file
// is made with the instrument's standard parameters and a few results; a file that is not
// such a database, is locked or cannot be written is left as it is, with a message.
class SnapshotDatabase {
public:
    static constexpr const char* kFileName = "Snapshot.db";

    SnapshotDatabase() = default;
    ~SnapshotDatabase();
    SnapshotDatabase(const SnapshotDatabase&) = delete;
    SnapshotDatabase& operator=(const SnapshotDatabase&) = delete;

    // "Snapshot.db" in the user data folder.
    static std::string defaultPath();

    // Opens path, making it first when it does not exist; false after a message.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // False, after saying so, when the file may only be read.
    bool checkWritable() const;
    // Runs statements that take no values; false after a message.
    bool execute(const std::string& sql) const;
    // Tells the person that sql could not be done and why, in SQLite's words.
    void reportFailure() const;

private:
    bool create(const std::string& path);
    // Whether both tables are there with every column; says why not otherwise.
    bool hasOurSchema();

    sqlite3* m_db = nullptr;
    std::string m_path;
};

}  // namespace corvix
