// The UDMF reader on tricky texts: what things it finds, and where it stops.
#include "analysis/udmf_text.h"

#include "case_names.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records a thing as type/options in the vector passed as context; returning true asks the scan to
// go on.
bool collect(const UdmfThing& thing, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(thing.type) + "/" +
                                                               std::to_string(thing.options));
    return true;
}

struct TextCase {
    const char* what;
    const char* text;
    std::vector<std::string> things; // type/options
    // Expected in lower case whatever the text's spelling ("Doom" gives "doom"), and empty when
    // the text names none.
    const char* nameSpace;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class UdmfText : public testing::TestWithParam<TextCase> {};

TEST_P(UdmfText, FindsTheThingsOfTheText) {
    std::vector<std::string> things;
    UdmfScan scan = scanUdmfText(GetParam().text, collect, &things);
    EXPECT_EQ(things, GetParam().things) << GetParam().what;
    EXPECT_EQ(scan.nameSpace, GetParam().nameSpace) << GetParam().what;
}

// Skills become option bits: skill1 gives 1, and skill3 with skill5 gives 2 + 4 = 6. Only the word
// true sets one, so skill2 = 1 adds nothing, and skill6 has no bit. Types follow C notation: 0x7D1
// is 2001 and 010 is 8. A thing without a whole-number type is not reported, nor is one whose
// block never closes. After broken grammar the things already found stay, but the sound block that
// follows is not read.
INSTANTIATE_TEST_SUITE_P(
    Texts, UdmfText,
    testing::Values(
        TextCase{"plain", "namespace=\"Doom\";thing{type=1;skill1=true;}", {"1/1"}, "doom"},
        TextCase{"comments everywhere",
                 "// thing { type = 9; }\n/* thing { type = 8; } */ thing /* c */ { type /* c */ = 2 // c\n ; }",
                 {"2/0"}, ""},
        TextCase{"strings with braces and ;", "thing { comment = \"}; thing { type = 7; }\"; type = 3; }", {"3/0"}, ""},
        TextCase{"escaped quote in a string", "sector { comment = \"a \\\" } b\"; } thing { type = 4; }", {"4/0"}, ""},
        TextCase{"an escaped backslash before the closing quote", "sector { comment = \"a\\\\\"; } thing { type = 6; }", {"6/0"}, ""},
        TextCase{"an escaped quote far into a long string",
                 "thing { comment = \"twenty bytes or more \\\" } thing { type = 7; }\"; type = 8; }", {"8/0"}, ""},
        TextCase{"keys in upper case", "THING { TYPE = 11; SKILL3 = TRUE; Skill5 = true; }", {"11/6"}, ""},
        TextCase{"hex and octal types", "thing { type = 0x7D1; } thing { type = 010; } thing { type = -0X1; }",
                 {"2001/0", "8/0", "-1/0"}, ""},
        TextCase{"a float type is no type", "thing { type = 1.0; } thing { x = 1; }", {}, ""},
        TextCase{"skills that are not true", "thing { type = 9; skill1 = false; skill2 = 1; skill6 = true; }", {"9/0"}, ""},
        TextCase{"other blocks", "vertex { x = 1.5; y = -2.0; } linedef { v1 = 0; v2 = 1; } thing { type = 5; }",
                 {"5/0"}, ""},
        TextCase{"a text cut inside a block", "thing { type = 1; } thing { type = 2;", {"1/0"}, ""},
        TextCase{"broken grammar ends the scan", "thing { type = 1; } thing { type 2; } thing { type = 3; }", {"1/0"}, ""},
        TextCase{"an unterminated comment", "thing { type = 1; } /* thing { type = 2; }", {"1/0"}, ""},
        TextCase{"a backslash at the very end", "thing { type = 1; } x = \"\\", {"1/0"}, ""}),
    NamedBy<&TextCase::what>{});

TEST(UdmfText, TheVisitorCanEndTheScan) {
    int seen = 0;
    // The count is raised before it is compared, so the first call sees 1 < 1 and returns false,
    // which ends the scan. The lambda captures nothing and reaches the counter through context, as
    // collect reaches its vector.
    auto firstOnly = [](const UdmfThing&, void* context) { return ++*static_cast<int*>(context) < 1; };
    UdmfScan scan = scanUdmfText("thing { type = 1; } thing { type = 2; }", firstOnly, &seen);
    EXPECT_EQ(seen, 1);
    // Together with the count of 1, this shows that the second thing was never delivered and that
    // the scan reports the visitor's early end.
    EXPECT_TRUE(scan.stopped);
}

} // namespace
