#include "store/sqlite_file.h"
#include "store/sqlite_library.h"

#include "platform/host/host_programs.h"

#include <cstdio>

namespace {

constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr int OPEN_TRIES = 20;
constexpr int WAIT_BETWEEN_TRIES_MS = 100;

int execute(sqlite3* database, const char* statements) {
    return sqlite().exec(database, statements, nullptr, nullptr, nullptr);
}

// The same, tried again while another Kerdal holds the lock: setting the
// journal mode does not wait by the busy timeout.
int executeWhenFree(sqlite3* database, const char* statements) {
    int result = SQLITE_BUSY;
    for (int tries = 0; tries < OPEN_TRIES; ++tries) {
        result = execute(database, statements);
        if (result != SQLITE_BUSY && result != SQLITE_LOCKED) break;
        sqlite().sleep(WAIT_BETWEEN_TRIES_MS);
    }
    return result;
}

int userVersion(sqlite3* database, int& result) {
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    result = sqlite().prepareV2(database, "PRAGMA user_version", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite().step(statement);
        if (result == SQLITE_ROW) {
            version = sqlite().columnInt(statement, 0);
            result = SQLITE_OK;
        }
    }
    sqlite().finalize(statement);
    return version;
}

enum class Opened { Yes, Damaged, Unavailable };

// A file that is no SQLite store, or one of a later schema, is damaged for
// this program; a store busy past every try, or that cannot be had at
// all, is only unavailable: it is never moved aside.
Opened classified(int result) {
    if (result == SQLITE_OK) return Opened::Yes;
    return result == SQLITE_NOTADB || result == SQLITE_CORRUPT ? Opened::Damaged : Opened::Unavailable;
}

// The store at the path, made when missing.
Opened openAt(const std::string& path, const char* schema, int version, sqlite3*& database) {
    database = nullptr;
    if (!sqlite().loaded) return Opened::Unavailable;
    // Made first with mode 0600: SQLite gives its journal files the same.
    if (!makePrivateFile(path)) return Opened::Unavailable;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int result = sqlite().openV2(path.c_str(), &database, flags, nullptr);
    if (result == SQLITE_OK) {
        sqlite().busyTimeout(database, BUSY_TIMEOUT_MS);
        int found = userVersion(database, result);
        if (result == SQLITE_OK && found > version) result = SQLITE_NOTADB;
        if (result == SQLITE_OK) result = executeWhenFree(database, "PRAGMA journal_mode = WAL");
        if (result == SQLITE_OK) result = executeWhenFree(database, schema);
        if (result == SQLITE_OK) result = execute(database, "PRAGMA quick_check");
    }
    if (result != SQLITE_OK) {
        sqlite().close(database);
        database = nullptr;
    }
    return classified(result);
}

} // namespace

// A database closed with statements still kept is closed once they go.
void StoreCloser::operator()(sqlite3* database) const { sqlite().closeV2(database); }

int executeSql(sqlite3* database, const char* statements) { return execute(database, statements); }

std::unique_ptr<sqlite3, StoreCloser> openSqliteFile(const std::string& path, const char* schema, int version,
                                                     std::string& note) {
    sqlite3* database = nullptr;
    Opened opened = openAt(path, schema, version, database);
    std::unique_ptr<sqlite3, StoreCloser> open(database);
    if (opened != Opened::Damaged) return open;
    // A file that is no store of ours is kept aside, never overwritten.
    std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) != 0) return open;
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    openAt(path, schema, version, database);
    open.reset(database);
    note = path + " could not be read; it is kept as " + aside + " and a new one was made";
    return open;
}
