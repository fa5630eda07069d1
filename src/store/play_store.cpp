/*
 * Remembers what was played in a SQLite file: the plays, the port and IWAD chosen for a file, the
 * settings and the best figures per level. A caller opens a PlayStore, makes a StoredFile from one
 * host path or several, and passes both to the functions that record or ask. Rows about a file are
 * keyed by its path, size and modified value together, so a file that changed on disk starts
 * afresh. Every query goes through prepared(), which gives null when the store has no database;
 * recording then does nothing and asking gives an empty or zero answer, so callers need not test
 * for it.
 */
#include "store/play_store.h"

#include "store/sqlite_file.h"
#include "store/sqlite_library.h"

#include "platform/archive/zip_archive.h"
#include "platform/dos/dos.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"

#include <cstdio>

namespace {

constexpr char STORE_VARIABLE[] = "KERDAL_STATE";
// Begins with a slash because it is appended directly to the XDG state directory.
constexpr char STORE_FILE[] = "/kerdal/kerdal.sqlite";
// Read, write and search for the owner alone, for the directories made on the way to the store.
constexpr unsigned STORE_DIRECTORY_MODE = 0700;
// The version of the tables below, kept in the file's user_version.
constexpr int SCHEMA_VERSION = 4;

// The user_version set on the last line must stay equal to SCHEMA_VERSION, so change both
// together. The plays table has no unique key, so each play adds a row, and its index serves the
// lookup by file. The choices and level_progress have primary keys, which their writers rely on to
// replace or merge a row instead of adding a second one.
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
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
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
CREATE TABLE IF NOT EXISTS level_progress (
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    iwad TEXT NOT NULL,
    level TEXT NOT NULL,
    finished INTEGER NOT NULL,
    best_time INTEGER NOT NULL,
    best_kills INTEGER NOT NULL,
    kills_total INTEGER NOT NULL,
    best_items INTEGER NOT NULL,
    items_total INTEGER NOT NULL,
    best_secrets INTEGER NOT NULL,
    secrets_total INTEGER NOT NULL,
    secret_exit INTEGER NOT NULL,
    skill INTEGER NOT NULL,
    port TEXT NOT NULL,
    finished_at INTEGER NOT NULL,
    PRIMARY KEY (path, size, modified, iwad, level)
);
PRAGMA user_version = 4;
)";

// The variable wins whenever it is set. The path can be empty only through it, since the other
// branch always ends in STORE_FILE; openPlayStore takes an empty path as a wish for no store.
std::string storePath() {
    if (environmentHas(STORE_VARIABLE)) return environmentValue(STORE_VARIABLE);
    return xdgHome(XdgHome::State) + STORE_FILE;
}

// The caller owns the statement and must finalize it on every way out. Null means that there is no
// database or that the SQL did not compile, for instance because a table is absent.
sqlite3_stmt* prepared(PlayStore& store, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (store.database == nullptr || sqlite().prepareV2(store.database.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return statement;
}

// Takes parameters 1 to 3, so every SQL text used with it must name path, size and modified first,
// and further values start at 4. The size is cast because SQLite's integers are signed 64-bit;
// recentPlays casts it back.
void bindFile(sqlite3_stmt* statement, const StoredFile& file) {
    sqlite().bindText(statement, 1, file.hostPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().bindInt64(statement, 2, static_cast<sqlite3_int64>(file.size));
    sqlite().bindInt64(statement, 3, file.modified);
}

// Copies the text at once, because SQLite's pointer holds only until the statement is stepped or
// finalized. A NULL column becomes an empty string, as a std::string cannot be built from a null
// pointer.
std::string textColumn(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite().columnText(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

StoredFile storedFileAt(const std::string& hostPath) {
    StoredFile file{hostPath};
    std::string archivePath;
    std::string entryName;
    ArchiveEntryStamp entry;
    // For an entry inside an archive the CRC stands in for the modification time, so the identity
    // follows the entry's content and repacking the same bytes under the same names keeps its
    // history.
    if (splitArchiveEntryPath(hostPath, archivePath, entryName) && archiveEntryStamp(archivePath, entryName, entry)) {
        file.size = entry.size;
        file.modified = entry.crc;
        return file;
    }
    FileIdentity identity;
    // When the file cannot be read either, the path is still returned, with size and modified as
    // StoredFile starts them.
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
    // An opened store without a database and without a note: nothing is remembered and nothing is
    // reported.
    if (store.path.empty()) return store;
    if (!makePrivateDirectories(hostDirectoryOf(store.path), STORE_DIRECTORY_MODE).ok()) {
        store.note = "what was played is not remembered: " + hostDirectoryOf(store.path) + " cannot be made";
        return store;
    }
    store.database = openSqliteFile(store.path, SCHEMA, SCHEMA_VERSION, store.note);
    // This text replaces whatever the note held before, so a store that failed to open always says
    // so with its path.
    if (store.database == nullptr) store.note = "what was played is not remembered: " + store.path + " cannot be opened";
    return store;
}

// For callers that only want to look: no directory or database is created when none exists yet.
// The store returned then is marked opened but has no database, so asking it finds nothing.
PlayStore openPlayStoreIfThere() {
    std::string path = storePath();
    if (path.empty() || !somethingAt(path)) {
        PlayStore none;
        none.opened = true;
        none.path = path;
        return none;
    }
    return openPlayStore();
}


void recordPlay(PlayStore& store, const PlayRecord& play) {
    sqlite3_stmt* statement =
        prepared(store, "INSERT INTO plays (path, size, modified, played_at, port, level, failed) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (statement == nullptr) return;
    bindFile(statement, play.file);
    sqlite().bindInt64(statement, 4, play.playedAt);
    sqlite().bindText(statement, 5, play.port.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().bindText(statement, 6, play.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().bindInt(statement, 7, play.failed ? 1 : 0);
    sqlite().step(statement);
    sqlite().finalize(statement);
}

// Gives each path once, with its newest play, even when the file changed between plays, since the
// inner query compares the path alone. The rowid settles plays of the same second or equal time,
// so exactly one row per path survives and the later insert wins.
std::vector<PlayRecord> recentPlays(PlayStore& store, size_t most) {
    std::vector<PlayRecord> plays;
    sqlite3_stmt* statement = prepared(store, R"(
        SELECT path, size, modified, played_at, port, level, failed FROM plays p
        WHERE rowid = (SELECT rowid FROM plays q WHERE q.path = p.path ORDER BY played_at DESC, rowid DESC LIMIT 1)
        ORDER BY played_at DESC, rowid DESC LIMIT ?)");
    if (statement == nullptr) return plays;
    sqlite().bindInt64(statement, 1, static_cast<sqlite3_int64>(most));
    while (sqlite().step(statement) == SQLITE_ROW) {
        PlayRecord play;
        play.file = {textColumn(statement, 0), static_cast<uint64_t>(sqlite().columnInt64(statement, 1)),
                     sqlite().columnInt64(statement, 2)};
        play.playedAt = sqlite().columnInt64(statement, 3);
        play.port = textColumn(statement, 4);
        play.level = textColumn(statement, 5);
        play.failed = sqlite().columnInt(statement, 6) != 0;
        plays.push_back(std::move(play));
    }
    sqlite().finalize(statement);
    return plays;
}

int64_t lastPlayOf(PlayStore& store, const StoredFile& file) {
    sqlite3_stmt* statement =
        prepared(store, "SELECT MAX(played_at) FROM plays WHERE path = ? AND size = ? AND modified = ?");
    if (statement == nullptr) return 0;
    bindFile(statement, file);
    // MAX over no rows still yields one row, holding NULL, which columnInt64 reads as 0. A file
    // never played therefore gives 0, the same as a failed query.
    int64_t when = sqlite().step(statement) == SQLITE_ROW ? sqlite().columnInt64(statement, 0) : 0;
    sqlite().finalize(statement);
    return when;
}

namespace {

// Both arrays are indexed by the numeric value of Choice, so their order must follow the enum and
// each other.
constexpr const char* CHOICE_TABLES[] = {"port_choices", "iwad_choices"};
constexpr const char* CHOICE_COLUMNS[] = {"port", "iwad"};

std::string chosenOf(PlayStore& store, Choice choice, const StoredFile& file) {
    size_t which = static_cast<size_t>(choice);
    // Table and column names cannot be bound as parameters, so they are joined into the SQL; they
    // come only from the constants above, while the file's values are bound.
    std::string sql = std::string("SELECT ") + CHOICE_COLUMNS[which] + " FROM " + CHOICE_TABLES[which] +
                      " WHERE path = ? AND size = ? AND modified = ?";
    sqlite3_stmt* statement = prepared(store, sql.c_str());
    if (statement == nullptr) return {};
    bindFile(statement, file);
    std::string chosen = sqlite().step(statement) == SQLITE_ROW ? textColumn(statement, 0) : std::string();
    sqlite().finalize(statement);
    return chosen;
}

// An empty value takes the choice back by deleting its row, so chosenOf gives an empty string
// again. Any other value replaces the earlier one through the primary key.
void keepChoice(PlayStore& store, Choice choice, const StoredFile& file, const std::string& value) {
    size_t which = static_cast<size_t>(choice);
    std::string table = CHOICE_TABLES[which];
    std::string sql = value.empty() ? "DELETE FROM " + table + " WHERE path = ? AND size = ? AND modified = ?"
                                    : "INSERT OR REPLACE INTO " + table + " (path, size, modified, " +
                                          CHOICE_COLUMNS[which] + ") VALUES (?, ?, ?, ?)";
    sqlite3_stmt* statement = prepared(store, sql.c_str());
    if (statement == nullptr) return;
    bindFile(statement, file);
    // The DELETE has only three parameters; the fourth exists in the INSERT alone.
    if (!value.empty()) sqlite().bindText(statement, 4, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().step(statement);
    sqlite().finalize(statement);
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

// A key never kept and a key kept with an empty value both give an empty string.
std::string settingOf(PlayStore& store, const std::string& key) {
    sqlite3_stmt* statement = prepared(store, "SELECT value FROM settings WHERE key = ?");
    if (statement == nullptr) return {};
    sqlite().bindText(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string value = sqlite().step(statement) == SQLITE_ROW ? textColumn(statement, 0) : std::string();
    sqlite().finalize(statement);
    return value;
}

// Unlike keepChoice, an empty value is stored as a row and does not delete the key.
void keepSetting(PlayStore& store, const std::string& key, const std::string& value) {
    sqlite3_stmt* statement = prepared(store, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
    if (statement == nullptr) return;
    sqlite().bindText(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().bindText(statement, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite().step(statement);
    sqlite().finalize(statement);
}

// Several files played together count as one: the paths are joined with newlines in the order
// given, and size and modified come from the last. For "/a.wad" and "/b.wad" the path is "/a.wad",
// a newline, "/b.wad", with the stamp of b.wad. The same files in another order are another set. A
// single path gives the same identity as storedFileAt, so its history is shared.
StoredFile storedSetAt(const std::vector<std::string>& hostPaths) {
    if (hostPaths.size() == 1) return storedFileAt(hostPaths.front());
    StoredFile set = hostPaths.empty() ? StoredFile{} : storedFileAt(hostPaths.back());
    set.hostPath.clear();
    for (const std::string& path : hostPaths) set.hostPath += (set.hostPath.empty() ? "" : "\n") + path;
    return set;
}

namespace {

// A figure of -1 is unknown: the best of two is the larger, the best time
// the smaller of those known.
constexpr char RECORD_FINISH[] = R"(
    INSERT INTO level_progress (path, size, modified, iwad, level, finished, best_time, best_kills, kills_total,
                                best_items, items_total, best_secrets, secrets_total, secret_exit, skill, port, finished_at)
    VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
    ON CONFLICT (path, size, modified, iwad, level) DO UPDATE SET
        finished = finished + 1,
        best_time = CASE WHEN excluded.best_time < 0 THEN best_time WHEN best_time < 0 THEN excluded.best_time
                         ELSE MIN(best_time, excluded.best_time) END,
        best_kills = MAX(best_kills, excluded.best_kills), kills_total = MAX(kills_total, excluded.kills_total),
        best_items = MAX(best_items, excluded.best_items), items_total = MAX(items_total, excluded.items_total),
        best_secrets = MAX(best_secrets, excluded.best_secrets),
        secrets_total = MAX(secrets_total, excluded.secrets_total),
        secret_exit = MAX(secret_exit, excluded.secret_exit), skill = MAX(skill, excluded.skill),
        port = excluded.port, finished_at = excluded.finished_at)";

} // namespace

// Merges each finished level into its row through RECORD_FINISH, where a bare column name is the
// kept value and excluded is the new one. With 4500 kept, a time of 4200 leaves 4200, while -1
// leaves 4500. Port and finishing time are always those of the latest game.
void recordFinishedLevels(PlayStore& store, const FinishedGame& game) {
    if (game.levels.empty() || store.database == nullptr) return;
    sqlite3_stmt* statement = prepared(store, RECORD_FINISH);
    if (statement == nullptr) return;
    // One transaction for the whole game saves a commit per level; IMMEDIATE takes the write lock
    // before the first insert.
    executeSql(store.database.get(), "BEGIN IMMEDIATE");
    for (const FinishedLevel& level : game.levels) {
        // A statement that was stepped must be reset before it can be bound again. Bindings
        // survive a reset, so every parameter is set anew for each level.
        sqlite().reset(statement);
        bindFile(statement, game.file);
        sqlite().bindText(statement, 4, game.iwad.c_str(), -1, SQLITE_TRANSIENT);
        sqlite().bindText(statement, 5, level.level.c_str(), -1, SQLITE_TRANSIENT);
        // The order must match the placeholders from best_time to secrets_total. They take 6 to
        // 12, leaving 13 for the secret exit, 14 for the skill, 15 for the port and 16 for the
        // time; finished is a literal 1 and takes none.
        const int64_t figures[] = {level.centiseconds, level.kills,   level.killsTotal,   level.items,
                                   level.itemsTotal,   level.secrets, level.secretsTotal};
        int column = 6;
        for (int64_t figure : figures) sqlite().bindInt64(statement, column++, figure);
        sqlite().bindInt(statement, column++, level.secretExit ? 1 : 0);
        sqlite().bindInt(statement, column++, game.skill);
        sqlite().bindText(statement, column++, game.port.c_str(), -1, SQLITE_TRANSIENT);
        sqlite().bindInt64(statement, column, game.endedAt);
        sqlite().step(statement);
    }
    sqlite().finalize(statement);
    executeSql(store.database.get(), "COMMIT");
}

// Folds the rows of a level under different IWADs into one: finishes are added, figures take the
// best, and port and IWAD come from the row finished last. A level finished 2 times with one IWAD
// and 3 with another shows 5.
std::vector<LevelProgress> progressOf(PlayStore& store, const StoredFile& file) {
    std::vector<LevelProgress> levels;
    sqlite3_stmt* statement = prepared(store, R"(
        SELECT level, SUM(finished), MIN(CASE WHEN best_time < 0 THEN NULL ELSE best_time END), MAX(best_kills),
               MAX(kills_total), MAX(best_items), MAX(items_total), MAX(best_secrets), MAX(secrets_total),
               MAX(secret_exit), MAX(skill),
               (SELECT port FROM level_progress q WHERE q.path = p.path AND q.size = p.size AND q.modified = p.modified
                   AND q.level = p.level ORDER BY finished_at DESC LIMIT 1),
               (SELECT iwad FROM level_progress q WHERE q.path = p.path AND q.size = p.size AND q.modified = p.modified
                   AND q.level = p.level ORDER BY finished_at DESC LIMIT 1),
               MAX(finished_at)
        FROM level_progress p WHERE path = ? AND size = ? AND modified = ? GROUP BY level ORDER BY level)");
    if (statement == nullptr) return levels;
    bindFile(statement, file);
    while (sqlite().step(statement) == SQLITE_ROW) {
        LevelProgress level;
        level.level = textColumn(statement, 0);
        level.finished = sqlite().columnInt64(statement, 1);
        // Unknown times become NULL in the query because MIN skips NULL; otherwise -1 would beat
        // every real time. NULL comes out only when no row knows a time, and is turned back into
        // UNKNOWN_FIGURE here.
        level.bestCentiseconds =
            sqlite().columnType(statement, 2) == SQLITE_NULL ? UNKNOWN_FIGURE : sqlite().columnInt64(statement, 2);
        // Follows the order of columns 3 to 8 in the SELECT; the columns after them are read by
        // the same running counter.
        int64_t* figures[] = {&level.bestKills, &level.killsTotal,  &level.bestItems,
                              &level.itemsTotal, &level.bestSecrets, &level.secretsTotal};
        int column = 3;
        for (int64_t* figure : figures) *figure = sqlite().columnInt64(statement, column++);
        level.secretExit = sqlite().columnInt(statement, column++) != 0;
        level.skill = sqlite().columnInt(statement, column++);
        level.port = textColumn(statement, column++);
        level.iwad = textColumn(statement, column++);
        level.lastFinishedAt = sqlite().columnInt64(statement, column);
        levels.push_back(std::move(level));
    }
    sqlite().finalize(statement);
    return levels;
}

// Uses the largest unit that fits and rounds down: 45 days give "1 month ago", 14 days "2 weeks
// ago". Months count 30 days and years 365, so 364 days read "12 months ago".
std::string timeAgo(int64_t then, int64_t now) {
    struct Unit {
        int64_t seconds;
        const char* name;
    };
    constexpr Unit UNITS[] = {{365 * 86400, "year"}, {30 * 86400, "month"}, {7 * 86400, "week"},
                              {86400, "day"},        {3600, "hour"},        {60, "minute"}};
    // A time in the future, as after the clock was set back, counts as no time passed and reads
    // "just now", like anything under a minute.
    int64_t passed = now > then ? now - then : 0;
    for (const Unit& unit : UNITS)
        if (passed >= unit.seconds) {
            int64_t count = passed / unit.seconds;
            return std::to_string(count) + " " + unit.name + (count == 1 ? "" : "s") + " ago";
        }
    return "just now";
}
