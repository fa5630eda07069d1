/*
 * Runs the text console, key and mouse calls against a scripted test console and reads back what
 * they left there. Each test starts with resetTestConsole, because screen, cursor, script and
 * mouse are reached through free functions and shared between tests. Rows and columns count from 1
 * on a screen of 25 by 80, while mouse positions are pixels from 0.
 */
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "test_console.h"

#include <gtest/gtest.h>

TEST(Console, TextGoesOnAtTheNextRowAndScrollsPastTheLastCell) {
    resetTestConsole();
    setTextColor(TextColor::Red);
    setTextPosition(1, 79);
    outText("abc");
    EXPECT_EQ(screenText(1, 79, 2), "ab");
    EXPECT_EQ(screenText(2, 1, 1), "c");
    EXPECT_EQ(screenColors(1, 79, 2), "44");
    setTextPosition(25, 80);
    // Filling the last cell scrolls at once: "z" moves from row 25 to row 24 and the cursor waits
    // at the start of row 25.
    outText("z");
    EXPECT_EQ(screenText(24, 80, 1), "z");
    EXPECT_EQ(screenText(1, 1, 1), "c"); // row 2 moved up to row 1
    EXPECT_EQ(textRow(), 25);
    EXPECT_EQ(textColumn(), 1);
}

TEST(Console, PositionsPastAnEdgeAreTakenAsThatEdge) {
    resetTestConsole();
    setTextPosition(0, 200);
    EXPECT_EQ(textRow(), 1);
    EXPECT_EQ(textColumn(), 80);
    setTextPosition(99, -3);
    EXPECT_EQ(textRow(), 25);
    EXPECT_EQ(textColumn(), 1);
}

TEST(Console, LineBreaksOfStandardOutputStartTheNextRow) {
    resetTestConsole();
    setTextPosition(3, 10);
    writeOutput("x\ny");
    EXPECT_EQ(screenText(3, 10, 1), "x");
    EXPECT_EQ(screenText(4, 1, 1), "y");
    clearScreen();
    EXPECT_EQ(screenRow(3), std::string(80, ' '));
    EXPECT_EQ(textRow(), 1);
}

TEST(Console, KeysAndMouseFollowTheScript) {
    resetTestConsole();
    EXPECT_EQ(mouseReset(), MOUSE_DRIVER_PRESENT);
    setScript({key('a'), extendedKey(SCAN_F1), mouseAt(MOUSE_LEFT, 10, 5)});
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), SCAN_F1);
    EXPECT_FALSE(keyWaiting());
    MouseSample sample = mouseState();
    EXPECT_EQ(sample.buttons, MOUSE_LEFT);
    // The script gives cell 10,5 counted from 1, at 8 pixels a cell: x is 72 and y is 32.
    EXPECT_EQ(sample.x, 9 * 8);
    EXPECT_EQ(sample.y, 4 * 8);
}

TEST(Console, PointerCounterNeedsAsManyShowsAsHides) {
    resetTestConsole();
    mouseReset();
    EXPECT_EQ(mousePointerCounter(), -1);
    // From -1 the four calls give 0, -1, -2 and -1, and the last show gives 0.
    mouseShow();
    mouseHide();
    mouseHide();
    mouseShow();
    EXPECT_EQ(mousePointerCounter(), -1);
    mouseShow();
    EXPECT_EQ(mousePointerCounter(), 0);
}
