/*
 * Checks that text bound for a terminal keeps its printable UTF-8, while control characters and
 * malformed bytes come out as visible \x escapes.
 */
#include "platform/text/escaped_text.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

struct EscapeCase {
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class EscapedText : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedText, KeepsPrintableUtf8AndEscapesTheRest) { EXPECT_EQ(escapedForTerminal(GetParam().text), GetParam().shown); }

// Escaping works byte by byte: in "\xff\xc3(" the lead byte c3 lacks its continuation, so it is
// escaped alone and the bracket stays. The "2J" literal stands apart because the compiler would
// otherwise read the 2 as a further hex digit of \x9b.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedText,
    testing::Values(EscapeCase{"/home/alice/My Level Pack", "/home/alice/My Level Pack"},
                    EscapeCase{"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
                    EscapeCase{"\033]0;pwned\007", "\\x1b]0;pwned\\x07"},
                    EscapeCase{"a\nb\tc\x7f", "a\\x0ab\\x09c\\x7f"},
                    EscapeCase{"\xc2\x9b" "2J", "\\xc2\\x9b2J"},           // CSI as a C1 control
                    EscapeCase{"\xff\xc3(\xe2\x82", "\\xff\\xc3(\\xe2\\x82"}, // not UTF-8
                    EscapeCase{"\xed\xa0\x80\xc0\xaf", "\\xed\\xa0\\x80\\xc0\\xaf"}, // a surrogate, an overlong form
                    EscapeCase{"C:\\x1b", "C:\\\\x1b"}),
    NumberedBy<&EscapeCase::text>{});                       // no forged escape

} // namespace
