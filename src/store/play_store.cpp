#include "store/play_store.h"

#include "platform/archive/zip_archive.h"
#include "platform/dos/dos.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"

#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr char STORE_VARIABLE[] = "KERDAL_STATE";
constexpr char STORE_FILE[] = "/kerdal/kerdal.sqlite";
constexpr unsigned STORE_DIRECTORY_MODE = 0700;
constexpr int BUSY_TIMEOUT_MS = 2000;
// The version of the tables below, kept in the file's user_version.
constexpr int SCHEMA_VERSION = 3;

constexpr char SCHEMA[] = R"(
CREATE TABLE IF NOT EXISTS plays (
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    played_at INTEGER NOT NULL,
    port TEXT NOT NULL,
    level TEXT NOT NULL,
    failed INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS plays_by_file ON plays (path, size, modified);
CREATE TABLE IF NOT EXISTS port_choices (
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    port TEXT NOT NULL,
    PRIMARY KEY (path, size, modified)
);
CREATE TABLE IF NOT EXISTS iwad_choices (
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    iwad TEXT NOT NULL,
    PRIMARY KEY (path, size, modified)
);
PRAGMA user_version = 3;
)";

std::string storePath() {
    if (environmentHas(STORE_VARIABLE)) return environmentValue(STORE_VARIABLE);
    return xdgHome(XdgHome::State) + STORE_FILE;
}

constexpr int OPEN_TRIES = 20;
constexpr int WAIT_BETWEEN_TRIES_MS = 100;

int execute(sqlite3* database, const char* statements) {
    return sqlite3_exec(database, statements, nullptr, nullptr, nullptr);
}

// The same, tried again while another Kerdal holds the lock: setting the
// journal mode does not wait by the busy timeout.
int executeWhenFree(sqlite3* database, const char* statements) {
    int result = SQLITE_BUSY;
    for (int tries = 0; tries < OPEN_TRIES; ++tries) {
        result = execute(database, statements);
        if (result != SQLITE_BUSY && result != SQLITE_LOCKED) break;
        sqlite3_sleep(WAIT_BETWEEN_TRIES_MS);
    }
    return result;
}

int userVersion(sqlite3* database, int& result) {
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    result = sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
            result = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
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
Opened openAt(const std::string& path, sqlite3*& database) {
    database = nullptr;
    // Made first with mode 0600: SQLite gives its journal files the same.
    if (!makePrivateFile(path)) return Opened::Unavailable;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int result = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(database, BUSY_TIMEOUT_MS);
        int version = userVersion(database, result);
        if (result == SQLITE_OK && version > SCHEMA_VERSION) result = SQLITE_NOTADB;
        if (result == SQLITE_OK) result = executeWhenFree(database, "PRAGMA journal_mode = WAL");
        if (result == SQLITE_OK) result = executeWhenFree(database, SCHEMA);
        if (result == SQLITE_OK) result = execute(database, "PRAGMA quick_check");
    }
    if (result != SQLITE_OK) {
        sqlite3_close(database);
        database = nullptr;
    }
    return classified(result);
}

sqlite3_stmt* prepared(PlayStore& store, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (store.database == nullptr || sqlite3_prepare_v2(store.database.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return statement;
}

std::string textColumn(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

StoredFile storedFileAt(const std::string& hostPath) {
    StoredFile file{hostPath};
    std::string archivePath;
    std::string entryName;
    ArchiveEntryStamp entry;
    if (splitArchiveEntryPath(hostPath, archivePath, entryName) && archiveEntryStamp(archivePath, entryName, entry)) {
        file.size = entry.size;
        file.modified = entry.crc;
        return file;
    }
    FileIdentity identity;
    if (hostFileIdentity(hostPath, identity)) {
        file.size = identity.size;
        file.modified = identity.modifiedNanoseconds;
    }
    return file;
}

PlayStore openPlayStore() {
    PlayStore store;
    store.opened = true;
    store.path = storePath();
    if (store.path.empty()) return store;
    if (!makePrivateDirectories(hostDirectoryOf(store.path), STORE_DIRECTORY_MODE).ok()) {
        store.note = "what was played is not remembered: " + hostDirectoryOf(store.path) + " cannot be made";
        return store;
    }
    sqlite3* database = nullptr;
    Opened opened = openAt(store.path, database);
    store.database.reset(database);
    if (opened == Opened::Yes) return store;
    // A file that is no store of ours is kept aside, never overwritten.
    std::string aside = store.path + ".damaged";
    if (opened == Opened::Damaged && std::rename(store.path.c_str(), aside.c_str()) == 0) {
        std::remove((store.path + "-wal").c_str());
        std::remove((store.path + "-shm").c_str());
        openAt(store.path, database);
        store.database.reset(database);
        store.note = store.path + " could not be read; it is kept as " + aside + " and a new one was made";
    }
    if (store.database == nullptr) store.note = "what was played is not remembered: " + store.path + " cannot be opened";
    return store;
}

void StoreCloser::operator()(sqlite3* database) const { sqlite3_close(database); }

void recordPlay(PlayStore& store, const PlayRecord& play) {
    sqlite3_stmt* statement =
        prepared(store, "INSERT INTO plays (path, size, modified, played_at, port, level, failed) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (statement == nullptr) return;
    sqlite3_bind_text(statement, 1, play.file.hostPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(play.file.size));
    sqlite3_bind_int64(statement, 3, play.file.modified);
    sqlite3_bind_int64(statement, 4, play.playedAt);
    sqlite3_bind_text(statement, 5, play.port.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 6, play.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 7, play.failed ? 1 : 0);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

std::vector<PlayRecord> recentPlays(PlayStore& store, size_t most) {
    std::vector<PlayRecord> plays;
    sqlite3_stmt* statement = prepared(store, R"(
        SELECT path, size, modified, played_at, port, level, failed FROM plays p
        WHERE rowid = (SELECT rowid FROM plays q WHERE q.path = p.path ORDER BY played_at DESC, rowid DESC LIMIT 1)
        ORDER BY played_at DESC, rowid DESC LIMIT ?)");
    if (statement == nullptr) return plays;
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(most));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        PlayRecord play;
        play.file = {textColumn(statement, 0), static_cast<uint64_t>(sqlite3_column_int64(statement, 1)),
                     sqlite3_column_int64(statement, 2)};
        play.playedAt = sqlite3_column_int64(statement, 3);
        play.port = textColumn(statement, 4);
        play.level = textColumn(statement, 5);
        play.failed = sqlite3_column_int(statement, 6) != 0;
        plays.push_back(std::move(play));
    }
    sqlite3_finalize(statement);
    return plays;
}

int64_t lastPlayOf(PlayStore& store, const StoredFile& file) {
    sqlite3_stmt* statement =
        prepared(store, "SELECT MAX(played_at) FROM plays WHERE path = ? AND size = ? AND modified = ?");
    if (statement == nullptr) return 0;
    sqlite3_bind_text(statement, 1, file.hostPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(file.size));
    sqlite3_bind_int64(statement, 3, file.modified);
    int64_t when = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return when;
}

namespace {

constexpr const char* CHOICE_TABLES[] = {"port_choices", "iwad_choices"};
constexpr const char* CHOICE_COLUMNS[] = {"port", "iwad"};

std::string chosenOf(PlayStore& store, Choice choice, const StoredFile& file) {
    size_t which = static_cast<size_t>(choice);
    std::string sql = std::string("SELECT ") + CHOICE_COLUMNS[which] + " FROM " + CHOICE_TABLES[which] +
                      " WHERE path = ? AND size = ? AND modified = ?";
    sqlite3_stmt* statement = prepared(store, sql.c_str());
    if (statement == nullptr) return {};
    sqlite3_bind_text(statement, 1, file.hostPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(file.size));
    sqlite3_bind_int64(statement, 3, file.modified);
    std::string chosen = sqlite3_step(statement) == SQLITE_ROW ? textColumn(statement, 0) : std::string();
    sqlite3_finalize(statement);
    return chosen;
}

void keepChoice(PlayStore& store, Choice choice, const StoredFile& file, const std::string& value) {
    size_t which = static_cast<size_t>(choice);
    std::string table = CHOICE_TABLES[which];
    std::string sql = value.empty() ? "DELETE FROM " + table + " WHERE path = ? AND size = ? AND modified = ?"
                                    : "INSERT OR REPLACE INTO " + table + " (path, size, modified, " +
                                          CHOICE_COLUMNS[which] + ") VALUES (?, ?, ?, ?)";
    sqlite3_stmt* statement = prepared(store, sql.c_str());
    if (statement == nullptr) return;
    sqlite3_bind_text(statement, 1, file.hostPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(file.size));
    sqlite3_bind_int64(statement, 3, file.modified);
    if (!value.empty()) sqlite3_bind_text(statement, 4, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

} // namespace

std::string chosenPortOf(PlayStore& store, const StoredFile& file) { return chosenOf(store, Choice::Port, file); }
void choosePortFor(PlayStore& store, const StoredFile& file, const std::string& port) {
    keepChoice(store, Choice::Port, file, port);
}
std::string chosenIwadOf(PlayStore& store, const StoredFile& file) { return chosenOf(store, Choice::Iwad, file); }
void chooseIwadFor(PlayStore& store, const StoredFile& file, const std::string& iwad) {
    keepChoice(store, Choice::Iwad, file, iwad);
}

std::string timeAgo(int64_t then, int64_t now) {
    struct Unit {
        int64_t seconds;
        const char* name;
    };
    constexpr Unit UNITS[] = {{365 * 86400, "year"}, {30 * 86400, "month"}, {7 * 86400, "week"},
                              {86400, "day"},        {3600, "hour"},        {60, "minute"}};
    int64_t passed = now > then ? now - then : 0;
    for (const Unit& unit : UNITS)
        if (passed >= unit.seconds) {
            int64_t count = passed / unit.seconds;
            return std::to_string(count) + " " + unit.name + (count == 1 ? "" : "s") + " ago";
        }
    return "just now";
}
