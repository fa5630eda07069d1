// kerdal --info: the analysis that fills the panel, for files and
// directories named on the command line, as lines for a reader or a script.
#pragma once
#include "analysis/wad_walk.h"
#include "analysis/text_title.h"
#include "store/play_store.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ReportEntry {
    std::string path;         // the host path
    bool stamped = false;     // size and modified are known
    uint64_t size = 0;
    time_t modified = 0;
    std::string game;         // "DOOM 1", "DOOM 2", "DOOM 1+2" or "DOOM ?"
    std::string warp;         // the first level, or empty
    WadAnalysis analysis;
    WadDetails details;
    TextTitle text;           // from the text file beside it
    std::string error;        // why the file could not be read to its end, or empty
    std::vector<LevelProgress> progress = {}; // the levels the store knows finished with the file alone
    // Of each level whose game's IWAD is here, the textures and flats that
    // neither the file nor that IWAD has ("flat _NOTHING").
    std::map<std::string, std::vector<std::string>> missing = {};
};

// The IWADs the names of the levels are looked up in: for each game the
// one a start of an add-on from the directory current at first takes.
// They are looked for the first time they are needed, from the directory
// current when they were named.
struct IwadsHere {
    std::string from;         // the directory of the look-up
    bool looked = false;
    std::string doom1 = {}, doom2 = {}; // host paths, or empty
    std::shared_ptr<const WadSurfaces> doom1Surfaces = {}, doom2Surfaces = {};
};
IwadsHere iwadsHere();
// The IWADs as a text that changes when any of them does.
std::string basisOf(IwadsHere& iwads);

// The files the paths stand for, each analysed and handed on at once, then
// dropped: a directory stands for its WAD files in the order of the listing.
using ReportSink = std::function<void(ReportEntry&)>;
// A file that answeredElsewhere takes (its line written from what is
// known of it already) is not analysed; it keeps its place in the order.
// It is given the path as the report names the file.
using ReportShortcut = std::function<bool(const std::string& hostPath)>;
struct ReportWays {
    // The levels finished are looked up in the store, unless asked not to
    // (the index keeps what stays true of a file).
    bool progress = true;
    IwadsHere* iwads = nullptr; // given: each level's missing names are found
    ReportShortcut answeredElsewhere = {};
};
void reportEach(const std::vector<std::string>& paths, const ReportSink& sink, const ReportWays& ways = {});
// The same, kept.
std::vector<ReportEntry> reportOn(const std::vector<std::string>& paths);
// --info --json: each file's line written as soon as it is analysed; the
// exit status as printReport's.
int printJsonReportAsItGoes(const std::vector<std::string>& paths);
// Lines written as they come: a screenful of them each at once, each
// later one within LINE_FLUSH_MS of being made, and otherwise kept for one
// write of many, so that a reader (head, a pager) has the first line
// after the first file while 100,000 lines cost a few hundred writes, not
// 100,000.
constexpr int64_t LINE_FLUSH_MS = 20;
constexpr size_t LINES_WRITTEN_AT_ONCE = 25;
struct LinePacer {
    size_t lines = 0;
    int64_t lastFlushMs = 0;
};
void putLinePromptly(LinePacer& pacer, const std::string& line);
// Prints the entries and returns the exit status: 0 when every file was
// read to its end, 1 otherwise. The aligned rows get a header row when
// asked, for a reader at a terminal.
int printReport(const std::vector<ReportEntry>& entries, bool json, bool header = false);

// One entry as the plain report's fields and as a JSON object.
std::vector<std::string> plainFields(const ReportEntry& entry);
std::string jsonLine(const ReportEntry& entry);
// The text as a JSON string, quoted and escaped as the report writes it.
std::string jsonString(const std::string& text);
// The levels in game order, with runs of three or more as ranges.
std::string levelRanges(const std::vector<std::string>& levels);
