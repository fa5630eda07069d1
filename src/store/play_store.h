// What Kerdal remembers between runs: the games started, in one SQLite
// file of the state home ($XDG_STATE_HOME/kerdal/kerdal.sqlite, or where
// KERDAL_STATE names; an empty KERDAL_STATE remembers nothing).
#pragma once
#include "games/level_stats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/sqlite_file.h"

// The open store; none (remembering off, or the file could not be had)
// when database is null. Nothing fails for want of it.
struct PlayStore {
    std::unique_ptr<sqlite3, StoreCloser> database;
    bool opened = false; // an open was tried
    std::string path;
    std::string note; // what became of a store that could not be opened, for the user, or empty
};

// A file as the store knows it: its host path, size and time. An entry of
// an archive is known by its own stated size and CRC, so that an archive
// rewritten around an unchanged entry still knows it, and a changed entry
// in an archive of the same size and time is another file.
struct StoredFile {
    std::string hostPath;
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds since 1970; for an entry of an archive, its CRC
};
StoredFile storedFileAt(const std::string& hostPath);

struct PlayRecord {
    StoredFile file;
    int64_t playedAt = 0; // seconds since 1970
    std::string port;     // the program started, as messages name it
    std::string level;    // the level warped to, or empty
    bool failed = false;  // the game ended in a failure
};

constexpr size_t RECENT_PLAYS = 30;

// Opens the store of the state home, making it (mode 0600) when it is not
// there; a file that is no store of ours is moved aside and a new one made.
PlayStore openPlayStore();
// The store as it is, for reading: none when its file is not there yet,
// so that a look at what is known makes nothing.
PlayStore openPlayStoreIfThere();
void recordPlay(PlayStore& store, const PlayRecord& play);
// The last plays, newest first, each file once.
std::vector<PlayRecord> recentPlays(PlayStore& store, size_t most = RECENT_PLAYS);
// When the file as it stands was last played; 0 when never.
int64_t lastPlayOf(PlayStore& store, const StoredFile& file);
enum class Choice { Port, Iwad };
// The IWAD chosen for the file on the level screen, or empty for none.
std::string chosenIwadOf(PlayStore& store, const StoredFile& file);
// Keeps that choice for the file; an empty path forgets it.
void chooseIwadFor(PlayStore& store, const StoredFile& file, const std::string& iwad);
// The port chosen for the file on the level screen, or empty for none.
std::string chosenPortOf(PlayStore& store, const StoredFile& file);
// Keeps the choice for the file; an empty port forgets it.
void choosePortFor(PlayStore& store, const StoredFile& file, const std::string& port);
// A set of files is known by their host paths in load order, one a line,
// with the size and time of the last: a set's progress is its own.
// A choice of the screen's kept between runs ("file area": "long names"), or empty.
std::string settingOf(PlayStore& store, const std::string& key);
void keepSetting(PlayStore& store, const std::string& key, const std::string& value);
StoredFile storedSetAt(const std::vector<std::string>& hostPaths);

// What a file (or a set) has of a level over every game played with it.
struct LevelProgress {
    std::string level;
    int64_t finished = 0; // times
    int64_t bestCentiseconds = UNKNOWN_FIGURE;
    int64_t bestKills = UNKNOWN_FIGURE, killsTotal = UNKNOWN_FIGURE;
    int64_t bestItems = UNKNOWN_FIGURE, itemsTotal = UNKNOWN_FIGURE;
    int64_t bestSecrets = UNKNOWN_FIGURE, secretsTotal = UNKNOWN_FIGURE;
    bool secretExit = false; // the secret exit was taken at least once
    int skill = 0;           // the highest skill it was finished at, 0 when unknown
    std::string port;        // the port of the last finish
    std::string iwad;        // likewise its IWAD
    int64_t lastFinishedAt = 0;
};
// What a game that ended told of the levels finished in it.
struct FinishedGame {
    StoredFile file;
    std::string iwad; // the IWAD's file name, or empty
    std::string port;
    int skill = 0;
    int64_t endedAt = 0;
    std::vector<FinishedLevel> levels;
};
// Adds the levels finished to the file's progress, in one transaction.
void recordFinishedLevels(PlayStore& store, const FinishedGame& game);
// The file's progress, a level a row in the order of the levels' names.
std::vector<LevelProgress> progressOf(PlayStore& store, const StoredFile& file);

// "just now", "5 minutes ago", "2 days ago": how long ago, from now.
std::string timeAgo(int64_t then, int64_t now);
