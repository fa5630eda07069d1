// A string member read out of a small JSON text: escapes, names inside
// values never taken for names, and texts that end too soon.
#include "platform/text/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonStringValue, ReadsTheMemberAndDecodesItsEscapes) {
    const std::string info = R"({"Software": "GZDoom", "Comment": "has \"Title\": \"no\"", "Title": "A \"b\" \u00c4 \ud800 \\ \/",
                                 "Save Version": 4556, "Current Map": "MAP02"})";
    EXPECT_EQ(jsonStringValue(info, "Title"), "A \"b\" \xc3\x84 ? \\ /");
    EXPECT_EQ(jsonStringValue(info, "Current Map"), "MAP02");
    EXPECT_EQ(jsonStringValue(info, "Save Version"), std::nullopt) << "a number is no string";
    EXPECT_EQ(jsonStringValue(info, "Missing"), std::nullopt);
    EXPECT_EQ(jsonStringValue(R"({"Title": "cut)", "Title"), std::nullopt);
    EXPECT_EQ(jsonStringValue(R"({"Title": "\u12)", "Title"), std::nullopt);
    EXPECT_EQ(jsonStringValue(R"(["Title", "x"])", "Title"), std::nullopt) << "a value in an array is no name";
    EXPECT_EQ(jsonStringValue("", "Title"), std::nullopt);
}

} // namespace
