// The DOS file, directory and process services of the system, provided
// over the host's filesystem and processes.
#pragma once
#include "platform/dos/dos_file_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME_LABEL = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;
// Not a DOS attribute: set in a search record of a WAD inside a zip archive.
constexpr uint8_t ATTR_IN_ZIP = 0x40;

constexpr size_t FIND_STATE_SIZE = 21;
constexpr size_t DOS_NAME_SIZE = 13; // 8 + "." + 3 + NUL
constexpr int DRIVE_COUNT = 26;
constexpr size_t DOS_COMMAND_LINE_LIMIT = 126;
// A drive is made current by number: the code of its letter minus 64 (A = 1).
constexpr int DRIVE_LETTER_BASE = 64;

#pragma pack(push, 1)
struct FindRecord {
    uint8_t searchState[FIND_STATE_SIZE];
    uint8_t attributes;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[DOS_NAME_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(FindRecord) == 43, "the DOS search record is 43 bytes");


// Sets up the drive map (KERDAL_DRIVES, else C: = /) and the current drive
// and directory from the host working directory.
void initDosLayer();
// For work on host paths without a screen: drive C: is the host root,
// whatever KERDAL_DRIVES says, and the working directory is current.
void initDosLayerOnHostRoot();
// Makes the directory that holds the file current and fills the search
// record of the file, given by its host path. False, with the reason,
// when it is no regular file there.
bool enterDirectoryOfFile(const std::string& hostPath, FindRecord& record, std::string& reason);
// The host paths of the WADs that the listing of its directory shows of a
// zip archive, in its order: the archive's path, "/", the entry's name.
std::vector<std::string> archiveWadPaths(const std::string& archivePath);

int findFirst(const char* pattern, uint8_t attributes, FindRecord* record);
// The plain files of the current directory that a search of the pattern
// hands out, in its order, with their host names: one pass over the listing.
struct ListedName {
    std::string dosName;
    std::string hostName;
};
std::vector<ListedName> listedFileNames(const char* pattern);
// The DOS names of the current directory's subdirectories, as a search of
// "*.*" with the directory attribute hands them out, "." and ".." left out.
// Only directories are looked at on the disk: the files, which a directory
// of add-ons holds by the thousand, cost nothing.
std::vector<std::string> subdirectoryNames();
// The size and time of a file of the current directory as the last
// search that handed it out found them; false when none has.
bool listedFileStatus(const char* dosName, uint64_t& size, int64_t& modified);
// For a batch of work over directories it does not change (the report of
// --info): listings already made are used as they are, without asking the
// filesystem on every look-up whether their directories changed.
void trustListings(bool trusted);
struct HostPathStatus {
    bool exists = false;
    bool isDirectory = false;
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970
};
HostPathStatus hostPathStatus(const std::string& path);
// What tells a file apart from itself changed: device, inode, size, and
// the times of its last change and modification. An entry of an archive
// has its archive's. False when the file is not there.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool hostFileIdentity(const std::string& path, FileIdentity& identity);
// The host name of a file of the current directory, by its DOS name; empty when there is none.
std::string hostNameOfListedFile(const char* dosName);
// Whether the listed file of that DOS name in the current directory is a
// WAD inside one of its zip archives.
bool listedFileIsInArchive(const char* dosName);
int findNext(FindRecord* record);
// As many findNext calls as the count, the record filled by the last; a
// search that skips as far as the one before it goes on from where that
// one ended instead of passing every entry again.
int skipFound(FindRecord* record, uint32_t count);

// With a buffer: fills it and returns it, or returns null when the text
// does not fit. Without one: returns a new string for releaseText.
char* currentDirectory(char* buffer, size_t size);
void releaseText(char* text);
// The current drive and directory as a string of its own (a copy of
// currentDirectory's new string, released at once).
std::string currentDirectoryText();
int changeDirectory(const char* path);
// The host path a DOS path names, or empty when it names nothing.
std::string hostPathOfDosPath(const char* path);
// The DOS path of a host file on the drives, or empty when no drive holds it.
std::string dosPathOfHostPath(const std::string& hostPath);
// The DOS path of a directory named on the command line or in a
// configuration line: an absolute host path is placed on the drive that
// holds it, anything else is taken as a DOS path. False, with nothing
// changed, when it names no directory that can be made current.
bool dosPathOfDirectory(const std::string& path, std::string& dosPath);
// Makes such a directory current at once, from where it was found: a DOS
// path written out and read back could name another directory when a
// sibling comes or goes in between and the numbered short names move.
bool enterDirectoryArgument(const std::string& path);
enum class ListingArgument { Directory, WadFile, OtherFile, Unlistable };
// What a path of the command line names: a directory (its DOS path), a file
// the directory search lists as *.WAD (its directory's DOS path and its DOS
// name), another file, or nothing that can be listed.
ListingArgument listingArgumentOf(const std::string& path, std::string& dosDirectory, std::string& dosFileName);
// The zip archives of the current directory that cannot be read, each with
// its host name and the reason.
std::vector<std::pair<std::string, std::string>> unreadableArchivesHere();
// Why such a path cannot be listed, as the host says it: "No such file or directory".
std::string whyNotListable(const std::string& path);
// What a file that is neither a directory nor a regular one is ("a named
// pipe (FIFO)", "a socket", "a device"), or empty.
std::string kindOfOddFile(const std::string& path);
void setDrive(int driveNumber);
int currentDrive(); // 1 = A
// The drive number a path's first character names, taken as it stands: a
// lower-case letter names no drive. Callers that accept either case pass
// the letter upper-cased.
inline int driveNumberOfLetter(char letter) { return static_cast<unsigned char>(letter) - DRIVE_LETTER_BASE; }

DosFile* openFile(const char* name, const char* mode);
// Why the last open failed, as the host says it.
const char* openFailureReason();
// The text file that came with a file of the current directory: the same
// DOS base name with .TXT, or, for a long host name, the host name's stem
// with .txt in any case. Empty when there is none; lookedFor names both.
std::string companionTextFile(const std::string& dosFileName, std::string& lookedFor);
// The same for a file given by its host path: the text's host path, or empty.
std::string companionTextOfHostFile(const std::string& hostPath);
// Opens a file by its host path, whatever the drive map.
DosFile* openHostFile(const std::string& hostPath, const char* mode);
void closeFile(DosFile* file);
// Closes every file still open, as the end of the program does: a run
// that ends while a screen holds its file open leaves none behind.
void closeEveryFile();
// The length of an open file as the host reports it now; 0 when unknown.
uint64_t fileLength(DosFile* file);
char* readLine(char* buffer, int size, DosFile* file);

// A note for the user on standard error, "kerdal: " and the text, its
// control bytes escaped; for notes made before the screen opens.
void writeNote(const std::string& text);
