/*
 * Checks splitting a text at separator characters, with empty parts kept or dropped, and joining a
 * list into readable text.
 */
#include "platform/text/split_text.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* text;
    const char* separators;
    EmptyParts empty;
    Words parts;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class SplitText : public testing::TestWithParam<SplitCase> {};

// With Keep, n separators give n + 1 parts: the three colons of "/bin::/usr/bin:" give four, two
// of them empty, and an empty text gives one empty part.
TEST_P(SplitText, GivesThePartsInOrder) {
    EXPECT_EQ(splitAt(GetParam().text, GetParam().separators, GetParam().empty), GetParam().parts);
}

// The separators are a set of single characters, not one string: "\\/" splits at a backslash as
// well as at a slash.
INSTANTIATE_TEST_SUITE_P(Cases, SplitText,
                         testing::Values(SplitCase{"", ":", EmptyParts::Keep, {""}},
                                         SplitCase{"", ":", EmptyParts::Drop, {}},
                                         SplitCase{"/bin::/usr/bin:", ":", EmptyParts::Keep, {"/bin", "", "/usr/bin", ""}},
                                         SplitCase{"  a  b ", " ", EmptyParts::Drop, {"a", "b"}},
                                         SplitCase{"C:\\GAMES/DOOM\\", "\\/", EmptyParts::Drop, {"C:", "GAMES", "DOOM"}}),
    NumberedBy<&SplitCase::text>{});

TEST(JoinedList, NamesTheLastTwoWithTheirOwnSeparator) {
    EXPECT_EQ(joinedList({}), "");
    EXPECT_EQ(joinedList({"a"}), "a");
    EXPECT_EQ(joinedList({"a", "b", "c"}, " and "), "a, b and c");
}

} // namespace
