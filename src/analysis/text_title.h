// The title, the author and the engine the author names, as the text file
// beside a WAD gives them in lines of the idgames template: `Title : ...`,
// `Author : ...`, `Advanced engine needed : ...` (older texts say `Source
// port :`, `Port :`, `Engine :` or `Compatibility :`).
#pragma once
#include <string>
#include <string_view>

struct TextTitle {
    std::string title;  // as UTF-8, or empty
    std::string author; // likewise
    std::string engine; // the text as it stands, or empty
};

// From the text file that F2 shows for the WAD of that DOS name in the
// current directory.
TextTitle readTextTitle(const std::string& wadFileName);
// The same for the WAD of a host path.
TextTitle readTextTitleOfHostFile(const std::string& wadHostPath);
// From the text itself: the first line of each kind counts. Bytes that are
// not UTF-8 are taken as code page 437.
TextTitle textTitleOf(std::string_view text);
