// Code page 437 on a terminal without UTF-8: printable ASCII as it is,
// frames, blocks and marks drawn in ASCII, anything else a question mark.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437WithoutUtf8, FramesKeepTheirShape) {
    struct Case {
        uint8_t byte;
        char32_t shown;
    } cases[] = {
        {'A', U'A'},  {0x00, U' '}, {0xDA, U'+'}, {0xBF, U'+'}, {0xC0, U'+'}, {0xD9, U'+'}, {0xC5, U'+'},
        {0xC4, U'-'}, {0xB3, U'|'}, {0xBA, U'|'}, {0xCD, U'='}, {0xFA, U'.'}, {0xAF, U'>'}, {0xDB, U'#'},
        {0xB1, U'#'}, {0x82, U'?'}, {0x01, U'?'}, {0x7F, U'?'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayedCharacter(c.byte, false), c.shown) << static_cast<int>(c.byte);
        EXPECT_EQ(displayedCharacter(c.byte, true), cp437ToUnicode(c.byte)) << static_cast<int>(c.byte);
    }
}

} // namespace
