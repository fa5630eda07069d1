// The date and time of a DOS directory entry, packed as DOS packs them:
// a date as years since 1980 << 9 | month << 5 | day, a time as
// hour << 11 | minute << 5 | seconds / 2.
#pragma once
#include <cstdint>

constexpr int FIRST_DOS_YEAR = 1980;
constexpr int LAST_DOS_YEAR = 2107;
constexpr int DOS_YEAR_SHIFT = 9;
constexpr int DOS_MONTH_SHIFT = 5;
constexpr int DOS_MONTH_MASK = 0x0F;
constexpr int DOS_DAY_MASK = 0x1F;
constexpr int DOS_HOUR_SHIFT = 11;
constexpr int DOS_MINUTE_SHIFT = 5;
constexpr int DOS_MINUTE_MASK = 0x3F;
constexpr int DOS_SECOND_STEPS_MASK = 0x1F;
constexpr int DOS_SECONDS_PER_STEP = 2;

struct DosStamp {
    int year = FIRST_DOS_YEAR;
    int month = 1; // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0; // kept to two seconds
};

constexpr uint16_t packedDosDate(const DosStamp& stamp) {
    return static_cast<uint16_t>((stamp.year - FIRST_DOS_YEAR) << DOS_YEAR_SHIFT | stamp.month << DOS_MONTH_SHIFT |
                                 stamp.day);
}

constexpr uint16_t packedDosTime(const DosStamp& stamp) {
    return static_cast<uint16_t>(stamp.hour << DOS_HOUR_SHIFT | stamp.minute << DOS_MINUTE_SHIFT |
                                 stamp.second / DOS_SECONDS_PER_STEP);
}

constexpr DosStamp unpackedDosStamp(uint16_t date, uint16_t time) {
    return {FIRST_DOS_YEAR + (date >> DOS_YEAR_SHIFT),      (date >> DOS_MONTH_SHIFT) & DOS_MONTH_MASK,
            date & DOS_DAY_MASK,                             time >> DOS_HOUR_SHIFT,
            (time >> DOS_MINUTE_SHIFT) & DOS_MINUTE_MASK,    (time & DOS_SECOND_STEPS_MASK) * DOS_SECONDS_PER_STEP};
}

static_assert(packedDosDate(unpackedDosStamp(0xFFFF, 0)) == 0xFFFF && packedDosTime(unpackedDosStamp(0, 0xBF7D)) == 0xBF7D,
              "a stamp packs back to the bytes it came from");
