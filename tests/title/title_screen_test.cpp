// The title: centred in red on the list screen, in blue at the top of the
// screen that the exit and the launcher leave.
#include "title/title_screen.h"
#include "kerdal_harness.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(Title, IsCentredInRedOnTheListScreen) {
    resetTestRun();
    drawCentredTitle();
    int column = (80 - static_cast<int>(std::strlen(TITLE_TEXT))) / 2;
    EXPECT_EQ(screenText(1, column, static_cast<int>(std::strlen(TITLE_TEXT))), TITLE_TEXT);
    EXPECT_EQ(colorAt(1, column), TextColor::Red);
    EXPECT_EQ(screenText(1, 1, column - 1), std::string(column - 1, ' '));
}

TEST(Title, StandsAloneInBlueAtTheTopOfTheLastScreen) {
    resetTestRun();
    drawCentredTitle();
    showTitleScreen();
    EXPECT_EQ(screenText(1, 1, static_cast<int>(std::strlen(TITLE_TEXT))), TITLE_TEXT);
    EXPECT_EQ(colorAt(1, 1), TextColor::Blue);
    EXPECT_EQ(screenText(1, 40, 41), std::string(41, ' '));
}

} // namespace
