// Where the main loop stands in the listing, and what it shows of it.
#pragma once
#include <cstdint>
#include <string>

struct Navigation {
    // The highlighted entry of the page.
    uint16_t selectedIndex = 0;
    // How many files of the directory come before the page.
    int32_t pageSkip = 0;
    // Counts the highlights drawn, so that what shows the highlighted file
    // beyond the screen (row 26) knows when to show it anew.
    uint32_t highlightCount = 0;
};

// Typing jumps to the next file whose name begins with what was typed
// within the last second.
struct TypedSearch {
    std::string text;
    uint64_t lastAt = 0;
};

// A page arrow held down with the button repeats as a held key does.
struct ArrowHold {
    int row = 0; // the arrow's row while the button is held on it, else 0
    uint64_t nextActionAt = 0;
};

// What the status row (row 26) last showed, and for which directory's page.
struct StatusRowShown {
    std::string directory;
    uint32_t highlight = 0;
    std::string typed;
};

struct MainLoopState {
    TypedSearch typedSearch;
    ArrowHold arrowHold;
    StatusRowShown statusRow;
    // A file chosen on F5 from another screen (the level screen), shown in
    // its directory once the list is back; empty for none.
    std::string fileToShow;
};
