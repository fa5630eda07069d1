// A host directory as DOS sees it: its visible entries, each with its DOS
// name, sorted by that name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DirEntryInfo {
    std::string hostName;
    std::string dosName;
    uint8_t attributes;
};

struct DirListing {
    std::string hostPath;
    std::vector<DirEntryInfo> entries; // ascending DOS names; no "." or ".."
};

// Regular files and directories only (links followed); FIFOs, sockets,
// devices and broken links are left out. Null when the directory cannot
// be read. The last listing is kept while the directory is unchanged.
std::shared_ptr<const DirListing> listHostDirectory(const std::string& hostPath);
// DOS names for a set of host names: valid 8.3 names stand for themselves,
// upper-cased; the rest get aliases numbered in bytewise order of the
// host names. Returned in the order of the input.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);

const DirEntryInfo* findEntryByDosName(const DirListing& listing, std::string_view name);
const DirEntryInfo* findEntryByHostName(const DirListing& listing, std::string_view name);
std::string joinHostPath(const std::string& directory, std::string_view name);
