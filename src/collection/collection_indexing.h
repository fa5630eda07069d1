// kerdal --index and --search: the index of every WAD below the folders
// given, kept up to date, and the files whose words match.
#pragma once
#include "store/collection_index.h"

#include <cstddef>
#include <string>
#include <vector>

struct IndexSummary {
    size_t files = 0; // below the folders now
    size_t added = 0;
    size_t changed = 0;
    size_t gone = 0;
    size_t unreadable = 0; // files that could not be read to their end, and folders that could not be read
    double seconds = 0;
    bool iwadsChanged = false; // what the index held was made with other IWADs, and was dropped
};

// Walks the folders, analyses what is new or changed and drops what is
// gone, committing as it goes; on a terminal a progress line says how far
// it has come. With more than one worker the folders are read in that many
// processes, this one alone writing the index.
IndexSummary indexCollection(CollectionIndex& index, const std::vector<std::string>& directories, bool onTerminal,
                             int workers = 1);
// The workers of --index: KERDAL_INDEX_WORKERS, else the processors this
// one may run on, at most 4.
int indexWorkers();
// "2,041 files: 37 new, 2 changed, 1 gone, 0 unreadable, 1.9 s"
std::string summaryLine(const IndexSummary& summary);
// --index: the exit status, 0, or 1 when the index cannot be had.
int runIndex(const std::vector<std::string>& directories);
// --info --json by way of the index: a file that stands in it as it is now,
// read to its end and with no levels finished, is written as it was kept;
// every other file is analysed and kept for the next time. The exit status
// as --info's.
int printInfoByTheIndex(const std::vector<std::string>& paths);
// The words typed with "plays:here" given as the families that the ports
// installed here play (family:vanilla family:boom ...).
std::string withThePortsHere(const std::string& words);
// --search: the matches, one a line, or their --info --json lines; 0, or
// 1 when nothing matched or there is no index.
int runSearch(const std::string& words, bool json);
