// SPDX-License-Identifier: MIT
#include "snapshot/SnapshotDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <set>

#include "shell/AppContext.h"
#include "shell/PartialFile.h"
#include "shell/PosixFile.h"
#include "shell/Strings.h"
#include "shell/UserInterface.h"
#include "snapshot/SnapshotCatalogue.h"

namespace corvix {

namespace {

// How long a write waits for another program that holds the file before giving up.
constexpr int kBusyTimeoutMs = 2000;

// Each message text takes the path first and the reason second.
void warn(StringId id, const std::string& path, const std::string& reason) {
    ui().showMessage(formatText(text(id), path.c_str(), reason.c_str()), MessageIcon::Warning);
}

// Any successful stat counts, whatever kind of entry the path names.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The low byte of an extended result code is its primary code, so SQLITE_BUSY_SNAPSHOT, for
// example, counts as SQLITE_BUSY.
bool isLockError(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

SnapshotDatabase::~SnapshotDatabase() {
    close();
}

std::string SnapshotDatabase::defaultPath() {
    return appContext().dataFolder + "/" + kFileName;
}

// Can be called repeatedly; the handle is cleared so isOpen turns false.
void SnapshotDatabase::close() {
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool SnapshotDatabase::open(const std::string& path) {
    // m_path is set before anything can fail, so every message names the file.
    close();
    m_path = path;
    if (!exists(path) && !create(path)) {
        return false;
    }
    // Never SQLITE_OPEN_CREATE: a file that vanished since is not made empty behind our back.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which close releases; a null handle is left
        // only when SQLite ran out of memory.
        warn(StringId::SnapshotCannotOpen, path, m_db ? sqlite3_errmsg(m_db) : "out of memory");
        close();
        return false;
    }
    // Reads and writes then wait up to two seconds for a lock instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!hasOurSchema()) {
        close();
        return false;
    }
    return true;
}

// A new database appears under its name only once it holds its tables and catalogue.
bool SnapshotDatabase::create(const std::string& path) {
    // For "/data/Snapshot.db" the folder is "/data".
    std::string folder = path.substr(0, path.find_last_of('/'));
    if (!folder.empty()) {
        PosixFile::makeFolders(folder);
    }
    // The database is built at partial.path() and commit is asked for only after that handle is
    // closed.
    PartialFile partial(path);
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    bool made = sqlite3_open_v2(partial.path().c_str(), &db, flags, nullptr) == SQLITE_OK;
    // The message has to be read while the handle still exists.
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    if (made) {
        made = SnapshotCatalogue::create(db);
        // Taken again after the catalogue, so it describes the statement that failed.
        reason = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    if (!made || !partial.commit()) {
        warn(StringId::SnapshotCannotCreate, path, made ? "the file could not be renamed" : reason);
        return false;
    }
    return true;
}

bool SnapshotDatabase::hasOurSchema() {
    for (const auto& [table, columns] : SnapshotCatalogue::tables()) {
        std::string sql = "PRAGMA table_info([" + std::string(table) + "])";
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
        std::set<std::string> found;
        if (code == SQLITE_OK) {
            while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
                found.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            }
        }
        // Read before finalize, while the error still belongs to this statement.
        std::string reason = sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE) {
            warn(isLockError(code) ? StringId::SnapshotLocked : StringId::SnapshotNotOurs, m_path,
                 reason);
            return false;
        }
        for (const char* column : columns) {
            if (!found.count(column)) {
                warn(StringId::SnapshotNotOurs, m_path,
                     formatText(text(StringId::SnapshotColumnMissing), table, column));
                return false;
            }
        }
    }
    return true;
}

// A closed database also gives false, but without a message.
bool SnapshotDatabase::checkWritable() const {
    if (m_db && sqlite3_db_readonly(m_db, "main") == 1) {
        ui().showMessage(formatText(text(StringId::SnapshotReadOnly), m_path.c_str()),
                         MessageIcon::Warning);
        return false;
    }
    return m_db != nullptr;
}

bool SnapshotDatabase::execute(const std::string& sql) const {
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportFailure();
        return false;
    }
    return true;
}

// Reads the handle's latest error, so it must be called right after the failing call, before any
// other SQLite call on the handle.
void SnapshotDatabase::reportFailure() const {
    int code = sqlite3_extended_errcode(m_db);
    StringId id = StringId::SnapshotDatabaseFailed;
    if (isLockError(code)) {
        id = StringId::SnapshotLocked;
    } else if ((code & 0xFF) == SQLITE_READONLY) {
        id = StringId::SnapshotCannotWrite;
    }
    warn(id, m_path, sqlite3_errmsg(m_db));
}

}  // namespace corvix
