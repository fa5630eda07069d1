// The title and author that the text file beside a WAD gives, in lines of
// the idgames template: `Title : ...`, `Author : ...`.
#pragma once
#include <string>
#include <string_view>

struct TextTitle {
    std::string title;  // as UTF-8, or empty
    std::string author; // likewise
};

// From the text file that F2 shows for the WAD of that DOS name in the
// current directory.
TextTitle readTextTitle(const std::string& wadFileName);
// From the text itself: the first line of each kind counts. Bytes that are
// not UTF-8 are taken as code page 437.
TextTitle textTitleOf(std::string_view text);
