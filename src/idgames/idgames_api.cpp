/*
 * Searches the idgames archive and fetches its files, by way of a JSON API, a gzip listing kept in
 * the cache, or direct mirror downloads. One IdgamesService, filled from environment, user
 * settings and defaults, is handed to each network call and holds the HTTP client, the addresses
 * and the local paths. A typed search becomes a query, then a URL, then a reply whose nesting is
 * checked before it is parsed into files. The listing search yields the same file records from
 * ls-laR text, so the download step serves both. Folder and file names pass isArchiveName before
 * they are joined to a local path or a mirror URL.
 */
#include "idgames/idgames_api.h"
#include "idgames/zlib_library.h"

#include "platform/dos/dos.h"
#include "platform/text/ascii_case.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"
#include "platform/text/split_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <string_view>
#include <fstream>

using Json = nlohmann::json;

namespace {

constexpr char API_VARIABLE[] = "KERDAL_IDGAMES_API";
constexpr char MIRRORS_VARIABLE[] = "KERDAL_IDGAMES_MIRRORS";
// Begins with a slash because it is appended directly to the XDG data directory; the cache path
// below is built the same way.
constexpr char DOWNLOADS_BELOW_DATA_HOME[] = "/kerdal/idgames";
constexpr char LISTING_IN_CACHE_HOME[] = "/kerdal/idgames-ls-laR.gz";
constexpr char LISTING_NAME[] = "ls-laR.gz";
// Downloads are written under this suffix and renamed once checked, so a file under its final name
// has passed those checks.
constexpr char PART_SUFFIX[] = ".part";
constexpr unsigned PRIVATE_DIRECTORY_MODE = 0700;
// Counted in bytes after the prefix and the outer blanks are removed: "author:ab" leaves two and
// is turned away without a request.
constexpr size_t SHORTEST_QUERY = 3;
constexpr size_t LISTING_MATCHES_MOST = 100;
constexpr size_t TEXT_FILE_MOST_BYTES = 1024 * 1024;
// The limit for a file name; isArchiveName allows a whole folder path four times as much, 1020
// bytes.
constexpr size_t ARCHIVE_NAME_LONGEST = 255;

// Pairs the prefix a user types with the value sent as the API's "type" parameter. The values go
// into the URL unescaped, so they must stay plain words.
struct QueryType {
    const char* typed;
    const char* type;
};
constexpr QueryType QUERY_TYPES[] = {{"author:", "author"}, {"file:", "filename"}, {"text:", "textfile"}};

// The deepest nesting of brackets outside strings: a reply nested past
// the limit is refused before it is parsed.
size_t nestingOf(const std::string& text) {
    // The count follows brackets without building anything: "[[{}]]" gives 3, while "[\"[[\"]"
    // gives 1 because brackets inside a string are text.
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Depth is raised before the comparison, so the outermost bracket already counts as 1.
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            // Guarded by depth > 0 above: a stray closing bracket would otherwise wrap the
            // unsigned count to a huge value.
            --depth;
        }
    }
    return deepest;
}

// Lets a field arrive as text or as a number, so a title sent as 2002 becomes "2002". A key that
// is absent, or holds null, a boolean, an array or an object, gives an empty string, which callers
// cannot tell from an empty value.
std::string stringField(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    if (it->is_number()) return std::to_string(it->get<double>());
    return {};
}

// A number as the API gives it, a JSON number or a string of digits;
// anything else, or out of range, is 0.
double numberField(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // The whole string has to be consumed: "12" is taken, while "12abc" and the empty string
        // fall through to 0.
        if (end != text.c_str() && *end == '\0') return value;
    }
    return 0;
}

// Brings a double into the integer's range before the cast, since casting an out-of-range double
// is undefined behaviour.
template <typename Integer>
Integer clamped(double value) {
    // Written as a negated comparison so that NaN, which fails every ordering, becomes 0 together
    // with the negatives.
    if (!(value >= 0)) return 0;
    // The 64-bit maximum rounds up to a power of two as a double, so the test must be >= and not
    // >: a value equal to that rounded limit no longer fits the integer.
    if (value >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

// One object or an array of them, as the API gives "file" and "review".
std::vector<const Json*> oneOrMany(const Json& value) {
    // The pointers refer into the caller's JSON value and are valid only while it lives unchanged.
    // Items that are not objects are passed over.
    std::vector<const Json*> items;
    if (value.is_object()) items.push_back(&value);
    else if (value.is_array())
        for (const Json& item : value)
            if (item.is_object()) items.push_back(&item);
    return items;
}

// Fills a record from one JSON object. Missing fields become empty or 0, and only an unacceptable
// folder or file name makes the result false, in which case the caller drops the record.
bool fileOf(const Json& object, IdgamesFile& file) {
    file.id = clamped<int64_t>(numberField(object, "id"));
    file.title = stringField(object, "title");
    file.dir = stringField(object, "dir");
    file.filename = stringField(object, "filename");
    file.size = clamped<uint64_t>(numberField(object, "size"));
    file.age = clamped<int64_t>(numberField(object, "age"));
    file.date = stringField(object, "date");
    file.author = stringField(object, "author");
    file.email = stringField(object, "email");
    file.description = textOfHtml(stringField(object, "description"));
    // The order of the arguments matters: std::max(0.0, x) returns its first argument when x is
    // NaN, so a rating of "nan" ends as 0.
    file.rating = std::min(5.0, std::max(0.0, numberField(object, "rating")));
    file.votes = clamped<int>(numberField(object, "votes"));
    file.textfile = stringField(object, "textfile");
    if (auto reviews = object.find("reviews"); reviews != object.end() && reviews->is_object())
        if (auto review = reviews->find("review"); review != reviews->end())
            for (const Json* item : oneOrMany(*review))
                file.reviews.push_back({stringField(*item, "text"), stringField(*item, "username"),
                                        clamped<int>(numberField(*item, "vote"))});
    // A name that could make a path anywhere else is no file of the archive's.
    return isArchiveName(file.dir, file.filename);
}

// Slash, percent, blanks and control bytes are left out. Names are joined to mirror URLs and local
// paths without escaping, so widening this set would mean adding escaping there.
bool isArchiveCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '+' || c == '~';
}

int64_t secondsNow() { return static_cast<int64_t>(std::time(nullptr)); }

// Age is taken from the file's modification time, so renaming a new download over the old one
// renews it. A missing path or a directory is never recent.
bool pathIsRecent(const std::string& path, int64_t seconds) {
    HostPathStatus status = hostPathStatus(path);
    return status.exists && !status.isDirectory && secondsNow() - status.modified < seconds;
}

// The listing unpacked, at most IDGAMES_LISTING_MOST_BYTES of it.
bool gunzipped(const std::string& path, std::string& text) {
    // zlib is reached through a table filled at run time; its functions may be called only when it
    // reports itself loaded.
    if (!zlib().loaded) return false;
    gzFile file = zlib().open(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    int read = 0;
    while ((read = zlib().read(file, buffer, sizeof(buffer))) > 0) {
        // Tested before appending, so the text never grows past the limit. The block that would
        // cross it is left out whole.
        if (text.size() + static_cast<size_t>(read) > IDGAMES_LISTING_MOST_BYTES) break;
        text.append(buffer, static_cast<size_t>(read));
    }
    // gzread returns 0 at the end of the data and a negative number on error, so 0 here means the
    // loop came to the end and did not break off.
    bool whole = read == 0;
    zlib().close(file);
    // A listing that breaks off part way is still used for the text already unpacked; only a
    // failure with nothing read counts as unreadable.
    return whole || !text.empty();
}

bool makeDirectoryFor(const std::string& path) {
    return makePrivateDirectories(hostDirectoryOf(path), PRIVATE_DIRECTORY_MODE).ok();
}

// Gives 0 for a missing path, a directory and an empty file alike, so callers treat an empty file
// as not there.
uint64_t sizeOfFile(const std::string& path) {
    HostPathStatus status = hostPathStatus(path);
    return status.exists && !status.isDirectory ? status.size : 0;
}

// The byte count is compared as well as the content, so a file shorter than the magic does not
// match through the zero bytes head was filled with.
bool startsWith(const std::string& path, std::string_view magic) {
    std::ifstream in(path, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(magic.size()) && head == magic;
}

// These are the bytes of a zip's first local file header. A zip with no entries starts with
// another signature and is therefore not accepted.
bool startsAsZip(const std::string& path) { return startsWith(path, std::string_view("PK\x03\x04", 4)); }
bool startsAsGzip(const std::string& path) { return startsWith(path, "\x1f\x8b"); }

} // namespace

// Each address is settled by itself: the environment first, then the user's settings, then the
// built-in value. A mirror variable holding only separators leaves no mirrors at all, and it does
// not fall back to the defaults.
IdgamesService idgamesService(const ArchiveSettings& user) {
    IdgamesService service;
    service.http.userAgent = std::string("Kerdal/") + KERDAL_VERSION + " (idgames browser)";
    // Asks whether the variable is set, not whether it has content, so that an empty value can win
    // over the settings and switch the API off.
    service.api = environmentHas(API_VARIABLE) ? environmentValue(API_VARIABLE) : !user.api.empty() ? user.api : IDGAMES_API;
    if (environmentHas(MIRRORS_VARIABLE))
        service.mirrors = splitAt(environmentValue(MIRRORS_VARIABLE), " ,\t", EmptyParts::Drop);
    else if (!user.mirrors.empty())
        service.mirrors = splitAt(user.mirrors, " ,\t", EmptyParts::Drop);
    else
        service.mirrors.assign(std::begin(IDGAMES_MIRRORS), std::end(IDGAMES_MIRRORS));
    for (std::string& mirror : service.mirrors)
        while (!mirror.empty() && mirror.back() == '/') mirror.pop_back();
    // Plain http is taken only where the user named it (a server of one's own).
    bool plain = service.api.rfind("http://", 0) == 0;
    for (const std::string& mirror : service.mirrors) plain = plain || mirror.rfind("http://", 0) == 0;
    service.http.plainHttpAllowed = plain;
    // Trailing slashes are cut here too, but the size test in the loop keeps a lone "/" from
    // becoming an empty path.
    service.downloads = !user.downloads.empty() ? user.downloads : xdgHome(XdgHome::Data) + DOWNLOADS_BELOW_DATA_HOME;
    while (service.downloads.size() > 1 && service.downloads.back() == '/') service.downloads.pop_back();
    service.listingCache = xdgHome(XdgHome::Cache) + LISTING_IN_CACHE_HOME;
    return service;
}

std::string ratingText(const IdgamesFile& file) {
    // Large enough for the widest normal case: "5.0 (2147483647)" takes 16 characters and the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f (%d)", file.rating, file.votes);
    return text;
}

// Splits typed text into words and type. "author: romero " gives the words "romero" and the type
// "author", while a prefix with nothing after it ends as a request for the latest uploads.
IdgamesQuery idgamesQueryOf(const std::string& typed) {
    IdgamesQuery query{typed, "title"};
    for (const QueryType& type : QUERY_TYPES) {
        std::string prefix = type.typed;
        // Compares against the typed text and not the shortened words, so only the first prefix
        // counts: "author:file:x" searches authors for "file:x". Prefixes are matched in lower
        // case only.
        if (typed.compare(0, prefix.size(), prefix) == 0) query = {typed.substr(prefix.size()), type.type};
    }
    size_t first = query.words.find_first_not_of(' ');
    query.words = first == std::string::npos ? "" : query.words.substr(first);
    while (!query.words.empty() && query.words.back() == ' ') query.words.pop_back();
    // An empty type is the sign for "latest uploads" that idgamesSearchUrl and searchIdgames test,
    // so it must be cleared whenever no words remain.
    if (query.words.empty()) query.type.clear();
    return query;
}

std::string idgamesSearchUrl(const std::string& api, const IdgamesQuery& query) {
    if (query.type.empty()) return api + "?action=latestfiles&limit=100&out=json";
    // Only the words are free text and need escaping; the type comes from the fixed table or is
    // "title".
    return api + "?action=search&query=" + urlEscaped(query.words) + "&type=" + query.type +
           "&sort=date&dir=desc&out=json";
}

std::string idgamesGetUrl(const std::string& api, const std::string& dirAndName) {
    return api + "?action=get&file=" + urlEscaped(dirAndName) + "&out=json";
}

// The checks run from the outside in: nesting, JSON validity, error, warning, content. Each early
// return sets either refused or noResults along with a failure text, so a caller can tell a
// service that gave no usable answer from one that found nothing.
IdgamesAnswer parseIdgamesReply(const std::string& body) {
    IdgamesAnswer answer;
    if (nestingOf(body) > IDGAMES_JSON_DEPTH_MOST) {
        answer.refused = true;
        answer.failure = "the archive's reply is nested too deep to be read";
        return answer;
    }
    // The last argument turns exceptions off: malformed input comes back as a discarded value,
    // which the next test catches.
    Json reply = Json::parse(body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        answer.refused = true;
        answer.failure = "the archive answered with a page, not JSON (a challenge?)";
        return answer;
    }
    if (auto error = reply.find("error"); error != reply.end()) {
        answer.refused = true;
        // The API's own message is added when the error is an object; otherwise the sentence ends
        // after the colon.
        answer.failure = "the archive refused: " + (error->is_object() ? stringField(*error, "message") : std::string());
        return answer;
    }
    if (auto warning = reply.find("warning"); warning != reply.end()) {
        answer.noResults = true;
        answer.failure = "no upload matches";
        return answer;
    }
    auto content = reply.find("content");
    if (content == reply.end() || !content->is_object()) {
        answer.refused = true;
        answer.failure = "the archive's reply holds no content";
        return answer;
    }
    // A search holds its files in "file"; a get is the file itself.
    auto files = content->find("file");
    // These point into reply, which stays alive to the end of the function; the records built from
    // them are copies.
    std::vector<const Json*> items = files != content->end() ? oneOrMany(*files) : std::vector<const Json*>{&*content};
    for (const Json* item : items) {
        IdgamesFile file;
        if (fileOf(*item, file)) answer.files.push_back(std::move(file));
    }
    // Also reached when files did arrive but each one failed the name check, so "no upload
    // matches" covers that case as well.
    if (answer.files.empty()) {
        answer.noResults = true;
        answer.failure = "no upload matches";
    }
    return answer;
}

std::string textOfHtml(const std::string& html) {
    struct Entity {
        const char* name;
        const char* text;
    };
    // Names are matched exactly and in lower case, without the ampersand and semicolon. A
    // non-breaking space becomes an ordinary blank here, while the numeric form &#160; is kept as
    // its own character.
    static constexpr Entity ENTITIES[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""},
                                          {"apos", "'"}, {"nbsp", " "}, {"#39", "'"}};
    std::string text;
    for (size_t at = 0; at < html.size();) {
        char c = html[at];
        if (c == '<') {
            size_t end = html.find('>', at);
            // A '<' that is never closed ends the text: everything from it onward is dropped.
            if (end == std::string::npos) break;
            // Eight characters are enough to recognise the tag, so a long attribute list is not
            // copied.
            std::string tag = lowerCaseAscii(html.substr(at + 1, std::min<size_t>(end - at - 1, 8)));
            // Compared by prefix, so "br/" and "p class=..." count as well. Both <p> and </p> give
            // a line end, which leaves an empty line between paragraphs closed in the usual way.
            if (tag.rfind("br", 0) == 0 || tag.rfind("/p", 0) == 0 || tag.rfind("p", 0) == 0) text += '\n';
            at = end + 1;
            continue;
        }
        if (c == '&') {
            size_t end = html.find(';', at);
            // Looks for the semicolon only close by, so a bare ampersand in prose is not joined to
            // a distant one. The name can hold at most 7 characters.
            if (end != std::string::npos && end - at <= 8) {
                std::string name = html.substr(at + 1, end - at - 1);
                bool known = false;
                for (const Entity& entity : ENTITIES)
                    if (name == entity.name) {
                        text += entity.text;
                        known = true;
                    }
                if (!known && name.size() > 1 && name[0] == '#') {
                    // Decimal starts after '#', hexadecimal after "#x": "#65" and "#x41" both give
                    // 65, the letter A. The size test above makes reading name[1] valid.
                    long code = std::strtol(name.c_str() + (name[1] == 'x' ? 2 : 1), nullptr, name[1] == 'x' ? 16 : 10);
                    // Control codes, 127 to 159 and anything past the Unicode range are not
                    // decoded; such an entity stays in the text as it was written.
                    if (code >= 32 && code < 127) text += static_cast<char>(code), known = true;
                    else if (code >= 160 && code <= 0x10FFFF) {
                        // As UTF-8; what reaches the terminal is escaped later.
                        char32_t point = static_cast<char32_t>(code);
                        // Code 233 takes this two-byte form: 0xC0 | 3 is 0xC3 and 0x80 | 41 is
                        // 0xA9, the UTF-8 for é.
                        if (point < 0x800) text += {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
                        else if (point < 0x10000)
                            text += {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                                     static_cast<char>(0x80 | (point & 0x3F))};
                        else
                            text += {static_cast<char>(0xF0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                                     static_cast<char>(0x80 | ((point >> 6) & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
                        known = true;
                    }
                }
                if (known) {
                    // Continues after the semicolon, so decoded text is not decoded again:
                    // "&amp;lt;" yields "&lt;" and not "<".
                    at = end + 1;
                    continue;
                }
            }
        }
        // Ordinary characters land here, and so does an ampersand that began no known entity; the
        // characters after it are then read as usual.
        text += c;
        ++at;
    }
    return text;
}

bool isArchiveName(const std::string& dir, const std::string& filename) {
    if (filename.empty() || filename.size() > ARCHIVE_NAME_LONGEST || dir.size() > 4 * ARCHIVE_NAME_LONGEST) return false;
    // The dots are allowed characters, so "." and ".." pass the character test and have to be
    // refused by name.
    if (!std::all_of(filename.begin(), filename.end(), isArchiveCharacter) || filename == "." || filename == "..") return false;
    // An empty folder means the top of the archive and is valid.
    if (dir.empty()) return true;
    // The trailing slash is required because callers join dir and filename with nothing between
    // them.
    if (dir.front() == '/' || dir.back() != '/') return false;
    // Empty parts are kept so that a doubled slash shows: "a//b/" splits into "a", "", "b", "" and
    // the empty part in the middle refuses it.
    std::vector<std::string> parts = splitAt(dir, "/", EmptyParts::Keep);
    parts.pop_back(); // what follows the last slash: nothing
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == ".." || !std::all_of(part.begin(), part.end(), isArchiveCharacter))
            return false;
    return true;
}

namespace {

// The one path to the API for both search and get. An empty API address and a stop leave refused
// false, since the service itself turned nothing down; an unreachable service sets it.
IdgamesAnswer askTheApi(IdgamesService& service, const std::string& url) {
    if (service.api.empty()) {
        IdgamesAnswer answer;
        answer.failure = "the archive is not asked: KERDAL_IDGAMES_API is empty";
        return answer;
    }
    HttpReply reply = httpGet(service.http, url, IDGAMES_REPLY_MOST_BYTES, service.whileWaiting);
    if (reply.failure == "stopped") {
        IdgamesAnswer answer;
        answer.failure = "stopped";
        return answer;
    }
    // Only a failure without an HTTP status counts as unreachable. With a status there was an
    // answer, and its body is parsed below for what it can tell.
    if (!reply.failure.empty() && reply.status == 0) {
        IdgamesAnswer answer;
        answer.failure = "the archive cannot be reached: " + reply.failure;
        answer.refused = true;
        return answer;
    }
    // The body is parsed before the status is looked at, so an error reply that is valid JSON with
    // a warning or files keeps that meaning; the status replaces the failure text only when
    // parsing refused the body.
    IdgamesAnswer answer = parseIdgamesReply(reply.body);
    if (answer.refused && reply.status >= 400)
        answer.failure = "the archive answered " + std::to_string(reply.status) +
                         (reply.contentType.find("html") != std::string::npos ? " with a page, not JSON (a challenge?)" : "");
    return answer;
}

} // namespace

IdgamesAnswer searchIdgames(IdgamesService& service, const std::string& typed) {
    IdgamesQuery query = idgamesQueryOf(typed);
    // The length rule applies only to real searches; with no type the latest uploads are wanted
    // and there are no words to measure.
    if (!query.type.empty() && query.words.size() < SHORTEST_QUERY) {
        IdgamesAnswer answer;
        answer.failure = "type at least 3 characters";
        return answer;
    }
    // With no API address the URL stays empty, and askTheApi returns before it would use it.
    return askTheApi(service, service.api.empty() ? "" : idgamesSearchUrl(service.api, query));
}

IdgamesAnswer getIdgamesFile(IdgamesService& service, const std::string& dirAndName) {
    size_t slash = dirAndName.rfind('/');
    // The slash stays with the folder, as isArchiveName demands:
    // "levels/doom2/megawads/scythe.zip" splits into "levels/doom2/megawads/" and "scythe.zip". A
    // name without a slash gets an empty folder.
    std::string dir = slash == std::string::npos ? "" : dirAndName.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? dirAndName : dirAndName.substr(slash + 1);
    if (!isArchiveName(dir, name)) {
        IdgamesAnswer answer;
        answer.failure = "not a file of the archive: a folder and a name such as levels/doom2/megawads/scythe.zip";
        return answer;
    }
    return askTheApi(service, service.api.empty() ? "" : idgamesGetUrl(service.api, dirAndName));
}

// Walks the listing line by line and remembers the last folder heading, which applies to the
// entries after it. It stops once the given number of matches is reached, so matches come in
// listing order. With no words, each acceptable zip matches.
std::vector<IdgamesFile> filesOfListing(const std::string& listing, const std::string& words, size_t most) {
    std::vector<std::string> wanted;
    for (const std::string& word : splitAt(lowerCaseAscii(words), " \t", EmptyParts::Drop)) wanted.push_back(word);
    std::vector<IdgamesFile> files;
    std::string dir;
    size_t start = 0;
    while (start < listing.size() && files.size() < most) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Entry lines contain blanks, so a colon at the end counts as a heading only when the line
        // has none.
        if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
            // "./levels/doom2/a-c:" heads the entries of that folder.
            dir = line.substr(0, line.size() - 1);
            // "./levels/doom2/a-c" becomes "levels/doom2/a-c/", and "." becomes the empty folder,
            // the forms isArchiveName accepts.
            if (dir.rfind("./", 0) == 0) dir = dir.substr(2);
            if (dir == ".") dir.clear();
            if (!dir.empty()) dir += '/';
            continue;
        }
        // In ls -l output a leading '-' marks a regular file, so folders, links and "total" lines
        // are passed over.
        if (line.empty() || line[0] != '-') continue;
        std::vector<std::string> fields = splitAt(line, " \t", EmptyParts::Drop);
        // A long entry has mode, links, owner, group, size, three date fields and the name: nine
        // fields, with the size at index 4.
        if (fields.size() < 9) continue;
        IdgamesFile file;
        file.dir = dir;
        file.filename = fields.back();
        char* endOfSize = nullptr;
        file.size = std::strtoull(fields[4].c_str(), &endOfSize, 10);
        if (!isArchiveName(file.dir, file.filename)) continue;
        // Folder and name are searched as one string, so "doom2 scythe" finds
        // levels/doom2/megawads/scythe.zip with one word in each part.
        std::string haystack = lowerCaseAscii(file.dir + file.filename);
        // The length test comes first because the subtraction would wrap for names under four
        // characters.
        if (file.filename.size() < 4 || lowerCaseAscii(file.filename.substr(file.filename.size() - 4)) != ".zip") continue;
        if (!std::all_of(wanted.begin(), wanted.end(), [&](const std::string& word) { return haystack.find(word) != std::string::npos; }))
            continue;
        // The listing has no titles, so the file name stands in; author, date, rating and the rest
        // keep their defaults.
        file.title = file.filename;
        files.push_back(std::move(file));
    }
    return files;
}

// Works from the cached listing and renews it when it has aged. A prefix such as "author:" is
// removed but has no further effect, because the listing knows only folders and names.
IdgamesAnswer searchIdgamesListing(IdgamesService& service, const std::string& typed) {
    IdgamesAnswer answer;
    IdgamesQuery query = idgamesQueryOf(typed);
    if (query.words.empty()) {
        answer.failure = "the listing is searched by file and folder names: type a word";
        return answer;
    }
    if (!pathIsRecent(service.listingCache, IDGAMES_LISTING_KEPT_SECONDS)) {
        if (!makeDirectoryFor(service.listingCache)) {
            answer.failure = "the cache cannot be made for the listing";
            return answer;
        }
        // The part file lies beside the cache, so the rename stays within one directory and the
        // old listing remains until a checked one replaces it.
        std::string part = service.listingCache + PART_SUFFIX;
        std::string failure = "no mirror";
        for (const std::string& mirror : service.mirrors) {
            HttpReply reply =
                httpDownload(service.http, mirror + "/" + LISTING_NAME, part, IDGAMES_REPLY_MOST_BYTES * 16, service.whileWaiting);
            // zlib would read a page as plain text: only a gzip file is kept for the day.
            if (reply.failure.empty() && !startsAsGzip(part)) reply.failure = "the mirror served no gzip listing";
            if (reply.failure.empty() && std::rename(part.c_str(), service.listingCache.c_str()) == 0) {
                failure.clear();
                break;
            }
            std::remove(part.c_str());
            failure = mirror + ": " + reply.failure;
        }
        // When no mirror delivers, an older listing that is still there is used despite its age;
        // the search fails only if there is none.
        if (!failure.empty() && sizeOfFile(service.listingCache) == 0) {
            answer.failure = "the mirrors' listing cannot be had: " + failure;
            return answer;
        }
    }
    std::string listing;
    if (!gunzipped(service.listingCache, listing)) {
        // Removed so that the next search fetches a new copy and does not meet the same unreadable
        // one until it ages.
        std::remove(service.listingCache.c_str());
        answer.failure = "the mirrors' listing cannot be read";
        return answer;
    }
    answer.files = filesOfListing(listing, query.words, LISTING_MATCHES_MOST);
    if (answer.files.empty()) {
        answer.noResults = true;
        answer.failure = "no file of the listing matches";
    }
    return answer;
}

// Has no separator between folder and name because dir ends in a slash or is empty. It does not
// check the names itself; downloadIdgamesFile does so before calling it.
std::string downloadPathOf(const IdgamesService& service, const IdgamesFile& file) {
    return service.downloads + "/" + file.dir + file.filename;
}

// Tries the mirrors in order until one file passes all checks. An empty failure is the sign of
// success; path alone does not tell, since some early returns leave it set beside a failure.
IdgamesDownload downloadIdgamesFile(IdgamesService& service, const IdgamesFile& file, const ProgressSink& progress) {
    IdgamesDownload download;
    if (!isArchiveName(file.dir, file.filename)) {
        download.failure = "the archive named no file that can be fetched";
        return download;
    }
    download.path = downloadPathOf(service, file);
    uint64_t there = sizeOfFile(download.path);
    // With no size known, any file there that is not empty is accepted. The return leaves fetched
    // false and failure empty.
    if (there > 0 && (file.size == 0 || there == file.size)) return download;
    if (file.size > IDGAMES_DOWNLOAD_MOST_BYTES) {
        download.failure = "the file is larger than 2 GiB";
        return download;
    }
    if (!makeDirectoryFor(download.path)) {
        download.failure = "the downloads directory cannot be made";
        return download;
    }
    std::string part = download.path + PART_SUFFIX;
    // A known size is also the download limit, so a mirror sending more than announced is cut off
    // there and not at the general maximum.
    uint64_t most = file.size > 0 ? file.size : IDGAMES_DOWNLOAD_MOST_BYTES;
    // Stays as the answer only when the mirror list is empty; otherwise each failed attempt
    // overwrites it, and the last one is reported.
    download.failure = "no mirror is named";
    for (const std::string& mirror : service.mirrors) {
        HttpReply reply = httpDownload(service.http, mirror + "/" + file.dir + file.filename, part, most, progress);
        // A stop by the user ends the whole download; treating it like a mirror's failure would
        // start the next mirror.
        if (reply.failure == "stopped") {
            download.failure = "stopped; nothing was kept";
            download.path.clear();
            return download;
        }
        if (!reply.failure.empty()) {
            download.failure = mirror + ": " + reply.failure;
            continue;
        }
        // The checks run on the part file and the rename comes last, so a short file or an error
        // page never takes the final name.
        if (file.size > 0 && sizeOfFile(part) != file.size) {
            download.failure = mirror + ": the file came short of its " + std::to_string(file.size) + " bytes";
        } else if (!startsAsZip(part)) {
            download.failure = mirror + ": the mirror served no zip";
        } else if (std::rename(part.c_str(), download.path.c_str()) != 0) {
            download.failure = "the file could not be put in place";
        } else {
            download.failure.clear();
            download.fetched = true;
            return download;
        }
        // Reached when a check or the rename failed: the rejected part is removed before the next
        // mirror is tried.
        std::remove(part.c_str());
    }
    download.path.clear();
    return download;
}

// Success shows in an empty failure, not in the returned text, because a text file may itself be
// empty.
std::string fetchIdgamesText(IdgamesService& service, const IdgamesFile& file, std::string& failure) {
    failure = "no mirror is named";
    if (!isArchiveName(file.dir, file.filename)) return {};
    // "scythe.zip" gives "scythe", to which ".txt" is added. A name without a dot is kept whole,
    // since substr accepts npos as its length.
    std::string stem = file.filename.substr(0, file.filename.rfind('.'));
    for (const std::string& mirror : service.mirrors) {
        HttpReply reply = httpGet(service.http, mirror + "/" + file.dir + stem + ".txt", TEXT_FILE_MOST_BYTES, service.whileWaiting);
        if (reply.failure.empty()) {
            failure.clear();
            return reply.body;
        }
        failure = mirror + ": " + reply.failure;
    }
    return {};
}
