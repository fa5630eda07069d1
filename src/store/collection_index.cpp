/*
 * Keeps what was read from WAD files in an SQLite cache and searches it by word and by family. A
 * row in files counts for a file while path, size, time and inode all agree; its words lie in
 * file_words under the same number, so the two tables are filled and emptied together. Statements
 * are made through one helper that gives null without a database, which lets lookups on a closed
 * index find nothing and writes do nothing. A caller with many files to put can wrap them in
 * beginIndexing and commitIndexing.
 */
#include "store/collection_index.h"

#include "store/sqlite_library.h"

#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"
#include "platform/text/split_text.h"

namespace {

constexpr char INDEX_VARIABLE[] = "KERDAL_INDEX";
constexpr char INDEX_FILE[] = "/kerdal/index.sqlite";
constexpr unsigned INDEX_DIRECTORY_MODE = 0700;
// The same number as user_version at the end of the schema; the two have to change together.
constexpr int INDEX_VERSION = 1;
// The screen gives up a write the index is too busy for (another Kerdal
// indexing) rather than keep a key waiting.
constexpr int SCREEN_WAIT_MS = 50;

// IF NOT EXISTS leaves the tables of an existing index as they are. The schema does not tie
// file_words to files: the code keeps file_words.rowid equal to files.id. archive_words stands
// apart and keeps its rows when files is emptied.
constexpr char INDEX_SCHEMA[] = R"(
CREATE TABLE IF NOT EXISTS files (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    name TEXT NOT NULL,
    title TEXT NOT NULL,
    author TEXT NOT NULL,
    needs TEXT NOT NULL,
    levels TEXT NOT NULL,
    level_count INTEGER NOT NULL,
    report TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS facts (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS archive_words (path TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL, said TEXT NOT NULL);
CREATE VIRTUAL TABLE IF NOT EXISTS file_words USING fts5(name, title, author, level, tokenize = 'unicode61');
PRAGMA user_version = 1;
)";

// The fields a word may be narrowed to, as typed and as the index names them.
struct Field {
    const char* typed;
    const char* column;
};
constexpr Field FIELDS[] = {{"author:", "author"}, {"level:", "level"}, {"title:", "title"}, {"name:", "name"}};

std::string indexPath() {
    if (environmentHas(INDEX_VARIABLE)) return environmentValue(INDEX_VARIABLE);
    return xdgHome(XdgHome::Cache) + INDEX_FILE;
}

// Null stands both for a missing database and for SQL that SQLite refuses, so callers need one
// check. A statement that is returned belongs to the caller, who finalizes it or hands it to a
// KeptStatement.
sqlite3_stmt* prepared(CollectionIndex& index, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (index.database == nullptr || sqlite().prepareV2(index.database.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return statement;
}

std::string textColumn(sqlite3_stmt* statement, int column) {
    // SQLite owns this text and may drop it at the next step or finalize, so it is copied into a
    // string at once. An SQL NULL comes out as empty text.
    const unsigned char* text = sqlite().columnText(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void bindText(sqlite3_stmt* statement, int column, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be bound. The
    // number called column here is the parameter's, counted from 1.
    sqlite().bindText(statement, column, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A word as FTS5 takes it literally: quoted, its quotes doubled, matching
// from its start.
std::string quotedWord(const std::string& word) {
    // For example, ab"c becomes "ab""c"*. Inside the quotes, words such as AND or NEAR and signs
    // such as - lose their meaning as FTS5 operators.
    std::string quoted = "\"";
    for (char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"*";
}

// What a match shows, from the columns name, title, author, needs, levels
// and level_count selected from the first one on.
void readShownFields(sqlite3_stmt* statement, int first, IndexedFile& file) {
    // The order here has to follow the SELECT of each caller: indexedSummaryOf starts at column 0,
    // searchIndex at 1 because the path comes before.
    file.name = textColumn(statement, first);
    file.title = textColumn(statement, first + 1);
    file.author = textColumn(statement, first + 2);
    file.needs = textColumn(statement, first + 3);
    file.levels = textColumn(statement, first + 4);
    file.levelCount = sqlite().columnInt(statement, first + 5);
}

// The file's path, size, time and inode as parameters 1 to 4.
void bindIdentity(sqlite3_stmt* statement, const IndexedFile& identity) {
    bindText(statement, 1, identity.path);
    // SQLite integers are signed, so size and inode are cast here and cast back in indexedBelow,
    // which gives the same 64 bits again.
    sqlite().bindInt64(statement, 2, static_cast<sqlite3_int64>(identity.size));
    sqlite().bindInt64(statement, 3, identity.modified);
    sqlite().bindInt64(statement, 4, static_cast<sqlite3_int64>(identity.inode));
}

// Gives -1 when the path has no row and also when there is no index.
long idOf(CollectionIndex& index, const std::string& path) {
    sqlite3_stmt* statement = prepared(index, "SELECT id FROM files WHERE path = ?");
    if (statement == nullptr) return -1;
    bindText(statement, 1, path);
    long id = sqlite().step(statement) == SQLITE_ROW ? static_cast<long>(sqlite().columnInt64(statement, 0)) : -1;
    sqlite().finalize(statement);
    return id;
}

void runWithId(CollectionIndex& index, const char* sql, long id) {
    sqlite3_stmt* statement = prepared(index, sql);
    if (statement == nullptr) return;
    sqlite().bindInt64(statement, 1, id);
    sqlite().step(statement);
    sqlite().finalize(statement);
}

} // namespace

CollectionIndex openCollectionIndex() {
    CollectionIndex index;
    index.path = indexPath();
    // An empty path gives a closed index without a note, unlike the two failures below.
    if (index.path.empty()) return index;
    if (!makePrivateDirectories(hostDirectoryOf(index.path), INDEX_DIRECTORY_MODE).ok()) {
        index.note = "no index: " + hostDirectoryOf(index.path) + " cannot be made";
        return index;
    }
    index.database = openSqliteFile(index.path, INDEX_SCHEMA, INDEX_VERSION, index.note);
    // On failure this replaces whatever note the opening left; on success that note stays.
    if (index.database == nullptr) index.note = "no index: " + index.path + " cannot be opened";
    // A cache: what a crash of the machine loses is read again by the next --index.
    else executeSql(index.database.get(), "PRAGMA synchronous = NORMAL");
    return index;
}

void waitLittleForTheIndex(CollectionIndex& index) {
    if (index.database) sqlite().busyTimeout(index.database.get(), SCREEN_WAIT_MS);
}

// A file that was changed, replaced or moved differs in at least one of the four values it is
// looked up by, and so counts as not indexed.
bool isIndexedAsIs(CollectionIndex& index, const IndexedFile& identity) {
    sqlite3_stmt* statement =
        prepared(index, "SELECT 1 FROM files WHERE path = ? AND size = ? AND modified = ? AND inode = ?");
    if (statement == nullptr) return false;
    bindIdentity(statement, identity);
    bool same = sqlite().step(statement) == SQLITE_ROW;
    sqlite().finalize(statement);
    return same;
}

// Empty text means either that no row matches or that the matching row was stored without a
// report.
std::string indexedReportOf(CollectionIndex& index, const IndexedFile& identity) {
    sqlite3_stmt* statement =
        prepared(index, "SELECT report FROM files WHERE path = ? AND size = ? AND modified = ? AND inode = ?");
    if (statement == nullptr) return {};
    bindIdentity(statement, identity);
    std::string report = sqlite().step(statement) == SQLITE_ROW ? textColumn(statement, 0) : std::string();
    sqlite().finalize(statement);
    return report;
}

constexpr char BASIS_KEY[] = "iwads";
// Stands in for the report in the results of indexedBelow: it tells that there is one, not what it
// says.
constexpr char LINE_KEPT[] = "line";

// Compares the kept basis with the given one and, when they differ, empties files and file_words
// and records the new basis. False tells the caller that rows were thrown away; true covers an
// equal basis, an index that was empty and no usable index. It opens a transaction of its own, and
// SQLite does not nest them, so call it outside beginIndexing and commitIndexing.
bool holdsTheBasis(CollectionIndex& index, const std::string& basis) {
    if (index.database == nullptr) return true;
    sqlite3_stmt* statement = prepared(index, "SELECT value FROM facts WHERE key = ?");
    if (statement == nullptr) return true;
    bindText(statement, 1, BASIS_KEY);
    bool kept = sqlite().step(statement) == SQLITE_ROW;
    std::string held = kept ? textColumn(statement, 0) : std::string();
    sqlite().finalize(statement);
    if (held == basis) return true;
    // A new index holds nothing that a change could have made wrong.
    bool empty = indexedCount(index) == 0;
    // Deleting and recording the basis share one transaction, so a crash between them cannot leave
    // old rows under the new basis. The count above has to come first, as it would be 0 after
    // this.
    executeSql(index.database.get(), "BEGIN IMMEDIATE; DELETE FROM files; DELETE FROM file_words;");
    if (sqlite3_stmt* put = prepared(index, "INSERT OR REPLACE INTO facts (key, value) VALUES (?, ?)")) {
        bindText(put, 1, BASIS_KEY);
        bindText(put, 2, basis);
        sqlite().step(put);
        sqlite().finalize(put);
    }
    executeSql(index.database.get(), "COMMIT");
    return empty;
}

bool indexedSummaryOf(CollectionIndex& index, const IndexedFile& identity, IndexedFile& summary) {
    sqlite3_stmt* statement = prepared(
        index, "SELECT name, title, author, needs, levels, level_count FROM files WHERE path = ? AND size = ? AND modified = ? AND inode = ?");
    if (statement == nullptr) return false;
    bindIdentity(statement, identity);
    bool found = sqlite().step(statement) == SQLITE_ROW;
    if (found) {
        // Path, size, time and inode come from the caller, since the query has just matched them;
        // the shown fields are then read over the copy. Without a match, summary is left
        // untouched.
        summary = identity;
        readShownFields(statement, 0, summary);
    }
    sqlite().finalize(statement);
    return found;
}

// The inode takes no part here, so the words still hold for a file replaced by one of the same
// path, size and time. The result is separate from the text because kept words may be empty.
bool archiveWordsKept(CollectionIndex& index, const IndexedFile& identity, std::string& said) {
    sqlite3_stmt* statement = prepared(index, "SELECT said FROM archive_words WHERE path = ? AND size = ? AND modified = ?");
    if (statement == nullptr) return false;
    bindText(statement, 1, identity.path);
    sqlite().bindInt64(statement, 2, static_cast<sqlite3_int64>(identity.size));
    sqlite().bindInt64(statement, 3, identity.modified);
    bool kept = sqlite().step(statement) == SQLITE_ROW;
    if (kept) said = textColumn(statement, 0);
    sqlite().finalize(statement);
    return kept;
}

void keepArchiveWords(CollectionIndex& index, const IndexedFile& identity, const std::string& said) {
    // The path is the primary key, so a file that has changed replaces its older row instead of
    // adding a second.
    sqlite3_stmt* statement =
        prepared(index, "INSERT OR REPLACE INTO archive_words (path, size, modified, said) VALUES (?, ?, ?, ?)");
    if (statement == nullptr) return;
    bindText(statement, 1, identity.path);
    sqlite().bindInt64(statement, 2, static_cast<sqlite3_int64>(identity.size));
    sqlite().bindInt64(statement, 3, identity.modified);
    bindText(statement, 4, said);
    sqlite().step(statement);
    sqlite().finalize(statement);
}

void dropIndexed(CollectionIndex& index, const std::string& path) {
    long id = idOf(index, path);
    if (id < 0) return;
    // The words go first: if the work stops between the two, the row in files still leads from the
    // path to the id and a later call can finish. The other way round, the words would be left
    // with no path to find them by.
    runWithId(index, "DELETE FROM file_words WHERE rowid = ?", id);
    runWithId(index, "DELETE FROM files WHERE id = ?", id);
}

// SQLite wants statements finalized before their connection is closed, and this does it for the
// kept ones.
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite().finalize(statement); }

namespace {

constexpr char INSERT_FILE[] = R"(
    INSERT INTO files (path, size, modified, inode, name, title, author, needs, levels, level_count, report)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";
constexpr char INSERT_WORDS[] = "INSERT INTO file_words (rowid, name, title, author, level) VALUES (?, ?, ?, ?, ?)";

// The kept statement, prepared the first time, reset for another run.
sqlite3_stmt* keptStatement(CollectionIndex& index, KeptStatement& kept, const char* sql) {
    // A failed preparation leaves kept empty, so the next call tries again.
    if (!kept) kept.reset(prepared(index, sql));
    if (kept) {
        sqlite().reset(kept.get());
        // A reset alone keeps the old bindings, so they are cleared to stop one file's values from
        // reaching the next.
        sqlite().clearBindings(kept.get());
    }
    return kept.get();
}

} // namespace

// Pass false for mayBeThere just when the path is known to have no row: it saves the lookup, but
// path is UNIQUE, so with an old row in place the insert fails and the old row stays.
void putIndexed(CollectionIndex& index, const IndexedFile& file, bool mayBeThere) {
    if (mayBeThere) dropIndexed(index, file.path);
    sqlite3_stmt* statement = keptStatement(index, index.insertFile, INSERT_FILE);
    if (statement == nullptr) return;
    bindIdentity(statement, file);
    const std::string* texts[] = {&file.name, &file.title, &file.author, &file.needs, &file.levels};
    // bindIdentity has filled parameters 1 to 4; the texts take 5 to 9, the level count 10 and the
    // report 11, in the order of INSERT_FILE.
    int column = 5;
    for (const std::string* text : texts) bindText(statement, column++, *text);
    sqlite().bindInt(statement, column++, file.levelCount);
    bindText(statement, column, file.report);
    bool stored = sqlite().step(statement) == SQLITE_DONE;
    sqlite().reset(statement);
    // Without a row in files there is no id, and words stored under another would lead a search to
    // the wrong file.
    if (!stored) return;
    // Taken before the words are inserted, because it has to be the id of the row in files.
    long id = static_cast<long>(sqlite().lastInsertRowid(index.database.get()));
    sqlite3_stmt* words = keptStatement(index, index.insertWords, INSERT_WORDS);
    if (words == nullptr) return;
    sqlite().bindInt64(words, 1, id);
    bindText(words, 2, file.name);
    bindText(words, 3, file.title);
    bindText(words, 4, file.author);
    bindText(words, 5, file.levels);
    sqlite().step(words);
    sqlite().reset(words);
}

std::vector<IndexedFile> indexedBelow(CollectionIndex& index, const std::string& directory) {
    std::vector<IndexedFile> files;
    // Comparing a prefix with substr, not LIKE, keeps % and _ in directory names literal. Both
    // length and substr count characters, so names beyond ASCII match too.
    sqlite3_stmt* statement =
        prepared(index, "SELECT path, size, modified, inode, length(report) > 0 FROM files WHERE substr(path, 1, length(?1)) = ?1");
    if (statement == nullptr) return files;
    // The closing slash keeps /wads from matching /wads2/a.wad. An empty directory stays an empty
    // prefix, which matches every row.
    std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    bindText(statement, 1, prefix);
    while (sqlite().step(statement) == SQLITE_ROW) {
        IndexedFile file;
        file.path = textColumn(statement, 0);
        file.size = static_cast<uint64_t>(sqlite().columnInt64(statement, 1));
        file.modified = sqlite().columnInt64(statement, 2);
        file.inode = static_cast<uint64_t>(sqlite().columnInt64(statement, 3));
        if (sqlite().columnInt(statement, 4) != 0) file.report = LINE_KEPT;
        files.push_back(std::move(file));
    }
    sqlite().finalize(statement);
    return files;
}

// An index that is closed counts as 0, like one that is empty.
size_t indexedCount(CollectionIndex& index) {
    sqlite3_stmt* statement = prepared(index, "SELECT COUNT(*) FROM files");
    if (statement == nullptr) return 0;
    size_t count = sqlite().step(statement) == SQLITE_ROW ? static_cast<size_t>(sqlite().columnInt64(statement, 0)) : 0;
    sqlite().finalize(statement);
    return count;
}

void beginIndexing(CollectionIndex& index) {
    // IMMEDIATE takes the write lock now, not at the first insert, and what is put until
    // commitIndexing is stored in a single commit.
    if (index.database) executeSql(index.database.get(), "BEGIN IMMEDIATE");
}

void commitIndexing(CollectionIndex& index) {
    if (index.database) executeSql(index.database.get(), "COMMIT");
}

// Turns title:hell map into title : "hell"* "map"*. FTS5 reads the space between two terms as AND,
// and a column name applies just to the term after it.
std::string ftsQueryOf(const std::string& words) {
    std::string query;
    for (const std::string& typed : splitAt(words, " \t", EmptyParts::Drop)) {
        std::string word = typed;
        std::string column;
        for (const Field& field : FIELDS) {
            std::string prefix = field.typed;
            // The word has to be longer than the prefix, so title: with nothing after it is
            // searched as an ordinary word.
            if (word.size() > prefix.size() && word.compare(0, prefix.size(), prefix) == 0) {
                column = field.column;
                word = word.substr(prefix.size());
            }
        }
        if (!query.empty()) query += ' ';
        if (!column.empty()) query.append(column).append(" : ");
        query += quotedWord(word);
    }
    return query;
}

// "family:boom" narrows the matches to the files whose verdict is that
// family; several of them, to the files of any of them.
constexpr char FAMILY_WORD[] = "family:";
// Bounds the SQL that searchIndex builds: with two parameters a family from number 3 on, 16
// families end at parameter 34.
constexpr size_t MOST_FAMILIES = 16;

// sizeof counts the closing NUL, so 1 is taken off to compare the 7 characters of the prefix.
bool isFamilyWord(const std::string& word) { return word.compare(0, sizeof(FAMILY_WORD) - 1, FAMILY_WORD) == 0; }

std::vector<std::string> familiesOf(const std::string& words) {
    std::vector<std::string> families;
    for (const std::string& word : splitAt(words, " \t", EmptyParts::Drop))
        if (isFamilyWord(word) && word.size() > sizeof(FAMILY_WORD) - 1) families.push_back(word.substr(sizeof(FAMILY_WORD) - 1));
    return families;
}

// Drops family: with nothing after it as well, which familiesOf passes over, so such a word has no
// effect on a search.
std::string withoutFamilies(const std::string& words) {
    std::string kept;
    for (const std::string& word : splitAt(words, " \t", EmptyParts::Drop))
        if (!isFamilyWord(word)) kept += (kept.empty() ? "" : " ") + word;
    return kept;
}

// A LIKE pattern of the text alone, its own wild cards escaped.
std::string likePatternOf(const std::string& text) {
    std::string pattern;
    // For example, a_50% becomes a\_50\%, which relies on the ESCAPE clause in the query of
    // searchIndex.
    for (char c : text) pattern += c == '%' || c == '_' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return pattern;
}

// Splits the words into families and an FTS5 query, then builds the SQL for whichever of the two
// are there. Parameter 1 is the FTS5 query, 2 the limit, and each family takes two from 3 on. A
// statement that cannot be prepared gives no matches.
std::vector<IndexedFile> searchIndex(CollectionIndex& index, const std::string& words, size_t most) {
    std::vector<IndexedFile> matches;
    std::vector<std::string> families = familiesOf(words);
    if (families.size() > MOST_FAMILIES) families.resize(MOST_FAMILIES);
    std::string query = ftsQueryOf(withoutFamilies(words));
    // With nothing to look for, the result is empty, not the whole index.
    if (query.empty() && families.empty()) return matches;
    std::string sql = "SELECT f.path, f.name, f.title, f.author, f.needs, f.levels, f.level_count, f.report FROM files f";
    if (!query.empty()) sql += " JOIN file_words w ON f.id = w.rowid WHERE file_words MATCH ?1";
    // The needs are "boom (complevel 9)": the family is their first word.
    for (size_t i = 0; i < families.size(); ++i) {
        // The first family gets parameters 3 and 4, the second 5 and 6; the binding loop below
        // uses the same sums and has to change with them.
        std::string first = std::to_string(3 + 2 * i), second = std::to_string(4 + 2 * i);
        // For boom the two patterns are "boom" and "boom %", so "boom (complevel 9)" matches and
        // "boomer" does not. The brackets hold the ORs together, so that the word query applies to
        // each family.
        sql += std::string(i == 0 ? (query.empty() ? " WHERE (" : " AND (") : " OR ") + "f.needs LIKE ?" + first +
               " ESCAPE '\\' OR f.needs LIKE ?" + second + " ESCAPE '\\'";
    }
    if (!families.empty()) sql += ")";
    // bm25 gives better matches lower values, so ascending order puts them first. It needs a
    // MATCH, so a search by family alone is ordered by path.
    sql += query.empty() ? " ORDER BY f.path LIMIT ?2" : " ORDER BY bm25(file_words), f.path LIMIT ?2";
    sqlite3_stmt* statement = prepared(index, sql.c_str());
    if (statement == nullptr) return matches;
    if (!query.empty()) bindText(statement, 1, query);
    for (size_t i = 0; i < families.size(); ++i) {
        bindText(statement, static_cast<int>(3 + 2 * i), likePatternOf(families[i]));
        bindText(statement, static_cast<int>(4 + 2 * i), likePatternOf(families[i]) + " %");
    }
    sqlite().bindInt64(statement, 2, static_cast<sqlite3_int64>(most));
    while (sqlite().step(statement) == SQLITE_ROW) {
        IndexedFile file;
        file.path = textColumn(statement, 0);
        readShownFields(statement, 1, file);
        file.report = textColumn(statement, 7);
        matches.push_back(std::move(file));
    }
    sqlite().finalize(statement);
    return matches;
}
