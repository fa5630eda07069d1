// The idgames archive: its JSON API (search, get, latestfiles), the
// mirrors its files are fetched from, and the mirror's listing of the
// whole archive (ls-laR.gz) when the API refuses. Names from the service
// are data: a folder or file name is checked before any path is made.
#pragma once
#include "platform/net/http_get.h"
#include "state/config_state.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char IDGAMES_API[] = "https://www.doomworld.com/idgames/api/api.php";
constexpr const char* IDGAMES_MIRRORS[] = {"https://youfailit.net/pub/idgames", "https://www.quaddicted.com/files/idgames",
                                           "https://ftpmirror2.infania.net/pub/idgames"};
// Of the API, a reply is at most this large; a download at most this, and
// the mirror's listing, unpacked, at most that.
constexpr size_t IDGAMES_REPLY_MOST_BYTES = 4 * 1024 * 1024;
constexpr uint64_t IDGAMES_DOWNLOAD_MOST_BYTES = 2ull * 1024 * 1024 * 1024;
constexpr size_t IDGAMES_LISTING_MOST_BYTES = 256 * 1024 * 1024;
constexpr size_t IDGAMES_JSON_DEPTH_MOST = 64;
constexpr int64_t IDGAMES_LISTING_KEPT_SECONDS = 24 * 60 * 60;

struct IdgamesReview {
    std::string text;
    std::string username;
    int vote = 0;
};

struct IdgamesFile {
    int64_t id = 0;
    std::string title;
    std::string dir;      // "levels/doom2/megawads/", checked
    std::string filename; // "scythe.zip", checked
    uint64_t size = 0;    // bytes, 0 when not said
    int64_t age = 0;      // Unix seconds
    std::string date;
    std::string author;
    std::string email;
    std::string description; // as text: tags dropped, entities decoded
    double rating = 0;
    int votes = 0;
    std::string textfile;
    std::vector<IdgamesReview> reviews;
};

struct IdgamesAnswer {
    std::vector<IdgamesFile> files;
    bool noResults = false;
    bool refused = false; // not JSON, a challenge page, an error: the listing may still answer
    std::string failure;  // what to say on the row, or empty
};

struct IdgamesService {
    HttpClient http;
    std::string api;
    std::vector<std::string> mirrors;
    std::string downloads;     // the directory the files go below (DIR/FILENAME)
    std::string listingCache;  // where the mirror's ls-laR.gz is kept
    ProgressSink whileWaiting = {}; // asked while a reply is awaited: false gives it up
};

// The API and mirrors as KERDAL_IDGAMES_API and KERDAL_IDGAMES_MIRRORS
// (blank- or comma-separated) name them, else the user's KERDAL.CFG, else
// the archive's own (an empty KERDAL_IDGAMES_API: the archive is never
// asked); the downloads where KERDAL.CFG says, else below
// $XDG_DATA_HOME/kerdal/idgames; the listing in the cache.
IdgamesService idgamesService(const ArchiveSettings& user = {});

// What a search typed means: "author:", "file:", "text:" choose the type
// (title otherwise); nothing typed asks for the latest uploads.
struct IdgamesQuery {
    std::string words;
    std::string type; // filename, title, author, textfile; empty for the latest
};
IdgamesQuery idgamesQueryOf(const std::string& typed);
std::string idgamesSearchUrl(const std::string& api, const IdgamesQuery& query);
std::string idgamesGetUrl(const std::string& api, const std::string& dirAndName);

// "4.5 (260)": the rating and the votes it comes from.
std::string ratingText(const IdgamesFile& file);

// The reply as the API words it: one file as an object or several as an
// array, "No Results", an error, or not JSON at all.
IdgamesAnswer parseIdgamesReply(const std::string& body);
// HTML of a description as plain text: <br> and </p> as line ends, other
// tags dropped, entities decoded.
std::string textOfHtml(const std::string& html);
// A folder and name as the archive has them: relative, no "..", no
// control bytes, only its usual characters.
bool isArchiveName(const std::string& dir, const std::string& filename);

IdgamesAnswer searchIdgames(IdgamesService& service, const std::string& typed);
IdgamesAnswer getIdgamesFile(IdgamesService& service, const std::string& dirAndName);

// The mirror's listing of the whole archive, searched by file and folder
// names: fetched at most once a day. The files found, or why none.
IdgamesAnswer searchIdgamesListing(IdgamesService& service, const std::string& typed);
// The files of an ls-laR listing whose folder and name hold every word.
std::vector<IdgamesFile> filesOfListing(const std::string& listing, const std::string& words, size_t most);

// Where the file goes: DOWNLOADS/DIR/FILENAME.
std::string downloadPathOf(const IdgamesService& service, const IdgamesFile& file);
// Downloads the file from the first mirror that has it, as .part then
// renamed, its size checked against the API's and its first bytes a zip's;
// a file there already of that size is kept. The path, or why not.
struct IdgamesDownload {
    std::string path;
    std::string failure;
    bool fetched = false; // false: it was there already
};
IdgamesDownload downloadIdgamesFile(IdgamesService& service, const IdgamesFile& file, const ProgressSink& progress);
// The text file beside the upload on the first mirror that has it.
std::string fetchIdgamesText(IdgamesService& service, const IdgamesFile& file, std::string& failure);
