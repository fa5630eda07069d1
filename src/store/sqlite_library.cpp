/*
 * Looks SQLite's functions up by name at run time and hands them out as one table of pointers,
 * built on the first call of sqlite() and shared by all later ones.
 */
#include "store/sqlite_library.h"

#include "platform/host/shared_library.h"

namespace {

constexpr char SQLITE_SONAME[] = "libsqlite3.so.0";

SqliteLibrary loadSqlite() {
    SqliteLibrary sql;
    LibrarySymbols library = symbolsOfLibrary(SQLITE_SONAME);
    // The compiler does not check a name against its field: a new function needs its pointer in
    // SqliteLibrary and a matching line here.
    library.take("sqlite3_open_v2", sql.openV2);
    library.take("sqlite3_close", sql.close);
    library.take("sqlite3_close_v2", sql.closeV2);
    library.take("sqlite3_busy_timeout", sql.busyTimeout);
    library.take("sqlite3_sleep", sql.sleep);
    library.take("sqlite3_exec", sql.exec);
    library.take("sqlite3_prepare_v2", sql.prepareV2);
    library.take("sqlite3_step", sql.step);
    library.take("sqlite3_reset", sql.reset);
    library.take("sqlite3_finalize", sql.finalize);
    library.take("sqlite3_clear_bindings", sql.clearBindings);
    library.take("sqlite3_bind_int", sql.bindInt);
    library.take("sqlite3_bind_int64", sql.bindInt64);
    library.take("sqlite3_bind_text", sql.bindText);
    library.take("sqlite3_column_int", sql.columnInt);
    library.take("sqlite3_column_int64", sql.columnInt64);
    library.take("sqlite3_column_text", sql.columnText);
    library.take("sqlite3_column_type", sql.columnType);
    library.take("sqlite3_last_insert_rowid", sql.lastInsertRowid);
    // Read after the last take, so that it can cover all the names above; openAt tests it before
    // calling through the table.
    sql.loaded = library.all;
    return sql;
}

} // namespace

const SqliteLibrary& sqlite() {
    // Initialised once, even with threads racing to it; a failed load is kept too, and not tried
    // again in this run.
    static const SqliteLibrary loaded = loadSqlite();
    return loaded;
}
