// The three file-information lines at the foot of the info panel.
#include "panel/file_information.h"

#include "panel/info_panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos_stamp.h"

namespace {

constexpr size_t DIGIT_GROUP = 3;
// From this size on the number and " Byte" would pass the screen's edge
// and wrap onto the grid, so the unit is left off.
constexpr uint32_t SIZE_WITHOUT_UNIT = 100000000;

} // namespace

std::string formatFileSize(uint32_t size) {
    std::string digits = std::to_string(size);
    std::string text;
    size_t count = digits.size();
    for (size_t i = 0; i < count; ++i) {
        text += digits[i];
        if ((count - 1 - i) % DIGIT_GROUP == 0 && i < count - 1) text += '.';
    }
    if (size < SIZE_WITHOUT_UNIT) text += " Byte";
    return text;
}

std::string formatFileDate(uint16_t date) {
    DosStamp stamp = unpackedDosStamp(date, 0);
    return std::to_string(stamp.day) + "." + std::to_string(stamp.month) + "." + std::to_string(stamp.year);
}

std::string formatFileTime(uint16_t time) {
    DosStamp stamp = unpackedDosStamp(0, time);
    return "Time " + std::to_string(stamp.hour) + ":" + std::to_string(stamp.minute);
}

void printFileInformation(const FileEntry& entry) {
    setTextColor(TextColor::DarkGrey);
    setTextPosition(FILE_SIZE_ROW, PANEL_COLUMN);
    outText(formatFileSize(entry.size).c_str());
    setTextPosition(FILE_DATE_ROW, PANEL_COLUMN);
    outText(formatFileDate(entry.date).c_str());
    setTextPosition(FILE_TIME_ROW, PANEL_COLUMN);
    outText(formatFileTime(entry.time).c_str());
}
