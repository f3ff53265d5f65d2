// The writing rules of the PC console on the virtual screen: the column-80 rule, the line
// end on row 25, colours, putText and the print form of numbers.
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/screen_checks.h"

namespace {

using testing_support::cellsAre;

// Columns 79 and 80 take "ab", yet the cursor still reads row 3, column 80: the wrap is put off
// until there is something more to write. Only "c" moves to row 4, column 1, which leaves the
// cursor in column 2.
TEST(ScreenRules, ACharacterInColumn80WaitsThereForTheNextCharacter) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 3, 79);
  console::writeText(c, "ab");
  EXPECT_EQ(console::cursorRow(c), 3);
  EXPECT_EQ(console::cursorColumn(c), 80);
  console::writeText(c, "c");
  EXPECT_TRUE(cellsAre(c, 3, 79, "ab", 7));
  EXPECT_TRUE(cellsAre(c, 4, 1, "c", 7));
  EXPECT_EQ(console::cursorColumn(c), 2);
}

// The bottom right cell must be usable without losing row 1, so filling it leaves "top" in place.
// An immediate wrap would have scrolled it away.
TEST(ScreenRules, TextEndingInTheBottomRightCellDoesNotScroll) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 1, 1);
  console::writeText(c, "top");
  console::moveCursor(c, 25, 78);
  console::writeText(c, "xyz");
  EXPECT_TRUE(cellsAre(c, 1, 1, "top", 7));
  EXPECT_TRUE(cellsAre(c, 25, 78, "xyz", 7));
  // The line end after it scrolls exactly once.
  console::setColour(c, 2, 4);
  // The waiting wrap and this line end count as one move: "xyz" goes up one row, to 24, and not
  // two.
  console::writeLine(c, "");
  EXPECT_TRUE(cellsAre(c, 24, 78, "xyz", 7));
  // 0x42 is background 4 in the high half and foreground 2 in the low half, the colours set after
  // "xyz" was written. The new row takes the colours current at the scroll, not those of the text
  // above it.
  EXPECT_TRUE(testing_support::blockIs(c, 25, 1, 25, 80, ' ', 0x42));
  EXPECT_EQ(console::cursorRow(c), 25);
  EXPECT_EQ(console::cursorColumn(c), 1);
}

// Scrolling moves cells with their own colours: "second" reaches row 1 still in 7, while the fresh
// row 25 is filled with 1 * 16 + 14 = 0x1e.
TEST(ScreenRules, ALineEndOnRow25ScrollsInTheCurrentColours) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 2, 1);
  console::writeText(c, "second");
  console::moveCursor(c, 25, 1);
  console::setColour(c, 14, 1);
  console::writeLine(c, "last");
  EXPECT_TRUE(cellsAre(c, 1, 1, "second", 7));
  EXPECT_TRUE(cellsAre(c, 24, 1, "last", 0x1e));
  EXPECT_TRUE(testing_support::blockIs(c, 25, 1, 25, 80, ' ', 0x1e));
}

// The counterpart to the waiting wrap: "a" fills the last cell, and "b" first scrolls it up to row
// 24, then lands in row 25, column 1.
TEST(ScreenRules, WritingPastRow25Column80ScrollsBeforeTheNextCharacter) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 25, 80);
  console::writeText(c, "ab");
  EXPECT_TRUE(cellsAre(c, 24, 80, "a", 7));
  EXPECT_TRUE(cellsAre(c, 25, 1, "b", 7));
}

TEST(ScreenRules, ColoursMakeTheColourByte) {
  console::Console c = console::scriptConsole();
  // The byte is the foreground's low four bits, plus 16 times the background's low three bits,
  // plus 128 for a foreground of 16 or more. So 30 on 6 gives 14 + 96 + 128 = 238, and 15 on 9
  // gives 15 + 16 = 0x1f, because 9 is cut to 1.
  struct Case { int fg, bg, expected; } cases[] = {
      {7, 0, 7}, {14, 6, 110}, {30, 6, 238}, {17, 3, 177}, {28, 0, 140}, {0, 7, 112}, {15, 9, 0x1f}};
  for (const Case& k : cases) {
    // Clearing also homes the cursor, so each "x" lands in the one cell that is checked.
    console::clearScreen(c);
    console::setColour(c, k.fg, k.bg);
    console::writeText(c, "x");
    EXPECT_EQ(console::cellColour(c, 1, 1), k.expected) << k.fg << " on " << k.bg;
  }
  // An omitted background stays.
  console::setColour(c, 3, 5);
  // Background 5 is kept: 5 * 16 + 12 = 0x5c. The last "x" of the loop still stands in column 1,
  // hence the check in column 2.
  console::setColour(c, 12);
  console::writeText(c, "y");
  EXPECT_EQ(console::cellColour(c, 1, 2), 0x5c);
}

TEST(ScreenRules, ClearScreenBlanksInTheCurrentColoursAndHomes) {
  console::Console c = console::scriptConsole();
  console::setColour(c, 8, 0);
  console::writeText(c, "junk");
  console::setColour(c, 7, 1);
  console::clearScreen(c);
  EXPECT_TRUE(testing_support::blockIs(c, 1, 1, 25, 80, ' ', 0x17));
  EXPECT_EQ(console::cursorRow(c), 1);
  EXPECT_EQ(console::cursorColumn(c), 1);
}

// The bell takes no cell, so "a" and "b" end up side by side; it leaves one log entry, with 0 as
// its hertz.
TEST(ScreenRules, TheBellCharacterRingsAndShowsNothing) {
  console::Console c = console::scriptConsole();
  console::writeText(c, "a\ab");
  EXPECT_TRUE(cellsAre(c, 1, 1, "ab", 7));
  ASSERT_EQ(c.toneLog.size(), 1u);
  EXPECT_EQ(c.toneLog[0].hertz, 0);
  // Every other control code is a character.
  console::writeText(c, std::string("\x01\r\n\x1b", 4));
  // Carriage return, line feed and escape each fill a cell of row 1 and move nothing.
  EXPECT_TRUE(cellsAre(c, 1, 3, std::string("\x01\r\n\x1b", 4), 7));
}

// Unlike writeText, writeGlyphsLine gives code 7 a cell of its own and logs no tone, so file
// contents can neither ring nor shift the text after them.
TEST(ScreenRules, DataBytesAreShownNeverObeyed) {
  console::Console c = console::scriptConsole();
  console::writeGlyphsLine(c, "a\ab");
  EXPECT_TRUE(cellsAre(c, 1, 1, "a\ab", 7));
  EXPECT_TRUE(c.toneLog.empty());
  EXPECT_EQ(console::cursorRow(c), 2);
}

TEST(ScreenRules, PutTextLeavesCursorAndColoursAndStopsAtTheScreenEnd) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 5, 5);
  console::setColour(c, 3, 1);
  // Two cells are left from column 79 of row 25, so "c" is dropped rather than scrolling the
  // screen.
  console::putText(c, "abc", 25, 79, 0x4e);
  EXPECT_TRUE(cellsAre(c, 25, 79, "ab", 0x4e));
  // Above the last row the text does run on, from column 80 into the next row.
  console::putText(c, "xyz", 2, 80, 0x20);
  EXPECT_TRUE(cellsAre(c, 2, 80, "x", 0x20));
  EXPECT_TRUE(cellsAre(c, 3, 1, "yz", 0x20));
  EXPECT_EQ(console::cursorRow(c), 5);
  EXPECT_EQ(console::cursorColumn(c), 5);
  EXPECT_EQ(c.screen.fg, 3);
  EXPECT_EQ(c.screen.bg, 1);
  // Every code is shown as a character, the bell too.
  console::putText(c, "\a", 10, 1, 7);
  EXPECT_EQ(console::cellChar(c, 10, 1), 7);
  EXPECT_TRUE(c.toneLog.empty());
}

// A number of zero or more has a blank where the minus sign would stand, and every form ends in
// one blank.
TEST(ScreenRules, PrintFormOfANumber) {
  EXPECT_EQ(console::printForm(5), " 5 ");
  EXPECT_EQ(console::printForm(-12), "-12 ");
  EXPECT_EQ(console::printForm(0), " 0 ");
  EXPECT_EQ(console::printForm(10000000), " 10000000 ");
  EXPECT_EQ(console::printForm(-2147483648LL), "-2147483648 ");
  console::Console c = console::scriptConsole();
  console::writeNumberLine(c, 7);
  EXPECT_TRUE(cellsAre(c, 1, 1, " 7 ", 7));
  EXPECT_EQ(console::cursorRow(c), 2);
}

TEST(ScreenRules, CommandTailDropsLeadingBlanks) {
  console::Console c = console::scriptConsole();
  c.commandTail = "   override now";
  EXPECT_EQ(console::commandTail(c), "override now");
}

// The second wait finds the script empty and throws, so a test that types too few keys fails
// instead of hanging.
TEST(ScriptEnd, RunningOutOfKeysIsADistinctError) {
  console::Console c = console::scriptConsole();
  console::typeText(c, "a");
  EXPECT_EQ(console::waitForKey(c), "a");
  EXPECT_THROW(console::waitForKey(c), console::ScriptExhausted);
}

TEST(ScriptEnd, PauseRunsOnTheVirtualClockAndAKeyCutsItShort) {
  console::Console c = console::scriptConsole();
  console::pause(c, 10);
  EXPECT_EQ(c.script.clockMs, 10000);
  console::typeDuringPause(c, "q", 1500);
  // The key comes 1500 ms into this pause, so the clock stops at 10000 + 1500 and not at 13000.
  console::pause(c, 3);
  EXPECT_EQ(c.script.clockMs, 11500);
  // The key stays queued for the next read.
  EXPECT_EQ(console::pollKey(c), "q");
  // A key typed before the pause, still waiting, does not end it, and still waits after it.
  console::typeText(c, "z");
  // awaitKey leaves "z" in the queue, as the last poll shows. The pause after it still runs its
  // full 2000 ms.
  console::awaitKey(c);
  console::pause(c, 2);
  EXPECT_EQ(c.script.clockMs, 13500);
  EXPECT_EQ(console::pollKey(c), "z");
}

}  // namespace
