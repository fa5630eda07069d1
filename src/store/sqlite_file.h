// One SQLite file of Kerdal's own: made with mode 0600, in WAL mode with a
// busy timeout, its tables made by a schema of a version; a file that is no
// store of Kerdal's, or of a later version, is kept aside and a new one made.
#pragma once
#include <memory>
#include <string>

struct sqlite3;

struct StoreCloser {
    void operator()(sqlite3* database) const;
};

// The file at the path, opened or made; null when it cannot be had, with
// what became of a damaged one in the note.
std::unique_ptr<sqlite3, StoreCloser> openSqliteFile(const std::string& path, const char* schema, int version,
                                                     std::string& note);
// Runs the statements; SQLite's result code.
int executeSql(sqlite3* database, const char* statements);
