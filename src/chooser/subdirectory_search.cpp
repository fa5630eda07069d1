/*
 * Finds a subdirectory by its number by walking a DOS directory search from its start on each
 * call, so no search state is kept between calls.
 */
#include "chooser/subdirectory_search.h"

#include "platform/dos.h"

#include <cstring>

namespace {

bool isDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

} // namespace

bool findSubdirectory(unsigned number, std::string& name) {
    FindRecord record;
    int status = findFirst("*.*", ATTR_DIRECTORY, &record);
    while (status == 0 && isDotEntry(record.name)) status = findNext(&record);
    // The first match counts as 1, so number 0 matches nothing and ends in false.
    unsigned found = 0;
    for (; status == 0; status = findNext(&record)) {
        // In a DOS search the directory attribute adds directories to the ordinary files instead
        // of selecting them, so the files have to be passed over here.
        if (!(record.attributes & ATTR_DIRECTORY)) continue;
        if (++found == number) {
            name = record.name;
            return true;
        }
    }
    return false;
}
