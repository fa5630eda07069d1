// The file area shown as a list of long names, one file a row, in place
// of the grid of DOS names; the order it is sorted in.
#pragma once
#include "state/file_page.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileArea { Grid, LongNames };
// F7 steps through them in turn; the grid keeps the listing's order.
enum class ListOrder { Listing, Name, Date, Size, Title };
constexpr int LIST_ORDER_COUNT = 5;

// What a row shows of its file, read when the row is first drawn.
struct ListRow {
    bool read = false;
    std::string name;  // the host name, code page 437
    std::string title; // likewise, from the text file beside it
    std::string needs; // the port family, or "-"
    bool titleRead = false; // the title alone was read, for the order by title
};

struct ListView {
    FileArea area = FileArea::Grid;
    ListOrder order = ListOrder::Listing;
    std::vector<uint16_t> rows;    // the page's entries in the list's order
    ListRow shown[PAGE_CAPACITY] = {};
    size_t firstShown = 0; // the list position on the first row drawn
};
