// Drives and paths: the drive map, each drive's current directory, and
// the resolution of DOS paths to host paths.
#pragma once
#include <string>
#include <vector>

struct DosLocation {
    int driveIndex = -1; // 0 = A:
    std::vector<std::string> hostComponents;
    std::vector<std::string> dosComponents; // empty for a directory on the way not yet named
    bool isDirectory = true;
};

// Parses the drive map "C=/srv/dos;D=/media/cdrom"; an empty text gives
// C: on the host root.
void configureDrives(const char* driveMap);
// Makes the drive and directory that hold the host directory current.
bool setCurrentFromHost(const std::string& hostDirectory);
// Where a host path stands on the mapped drives; false when no drive holds
// it or it does not exist.
bool locateHostPath(const std::string& hostPath, DosLocation& location);

// The drive index (0 = A:) a letter names in either case, or -1.
int driveIndexOfLetter(char letter);
bool driveMapped(int driveIndex);
int currentDriveIndex();
const DosLocation& driveCurrentDirectory(int driveIndex);

// Resolves a DOS path (drive, "\" or "/", ".", "..", components matched
// against DOS names without case and then against host names). The
// components before the last must be directories.
bool resolveDosPath(const std::string& path, DosLocation& location);
// The host path a DOS path names, or empty; a plain name in the current
// directory (the usual case: the file the highlight is on) is found in the
// directory's listing without copying the current location.
std::string hostPathOfDosName(const std::string& path);
// Splits a path into the directory it names and its last component.
void splitLastComponent(const std::string& path, std::string& directory, std::string& last);

std::string hostPathOf(const DosLocation& location);
// The host path of the current drive's current directory.
std::string hostPathOfCurrentDirectory();
// The DOS path of the location; directories on the way that were reached
// by their host names are named now, from their parents' listings.
std::string dosPathOf(const DosLocation& location);
// The drive's current directory with every directory on the way named,
// kept so: for the DOS path asked for again and again (the path row).
const DosLocation& namedCurrentDirectory(int driveIndex);
void setDriveCurrentDirectory(const DosLocation& location);
void selectDrive(int driveIndex);
