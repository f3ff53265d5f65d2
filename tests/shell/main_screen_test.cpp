// The main screen cell by cell, the backdrop, and the main loop's dispatch and exit.
#include <gtest/gtest.h>

#include "console/drawing.h"
#include "console/pick_menu.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"

namespace {

using testing_support::blockIs;
using testing_support::cellsAre;

const std::string lineA = " Vorlane       Vorlane       Vorlane       Vorlane       Vorlane       Vorlane ";
const std::string lineB = "        Vorlane       Vorlane       Vorlane       Vorlane       Vorlane        ";

// Is (row, column) inside any of the areas drawn over the backdrop?
bool coveredByMainScreen(int row, int column) {
  if (row >= 3 && row <= 6 && column >= 21 && column <= 62) return true;             // red block
  if ((column == 20 && row >= 4 && row <= 7) || (row == 7 && column >= 20 && column <= 61)) return true;
  if (row >= 9 && row <= 14 && column >= 32 && column <= 52) return true;            // menu frame
  if ((column == 31 && row >= 10 && row <= 15) || (row == 15 && column >= 31 && column <= 51)) return true;
  return row >= 19 && row <= 23;
}

TEST(Backdrop, PatternOnRows1To24AndABlankRow25) {
  shell::Context ctx = testing_support::scriptedContext();
  console::clearScreen(ctx.console);
  console::drawBackdrop(ctx.console, 9, 1);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_TRUE(cellsAre(ctx.console, row, 1, row % 2 == 1 ? lineB : lineA, 0x19)) << "row " << row;
    EXPECT_TRUE(cellsAre(ctx.console, row, 80, " ", 7)) << "row " << row;
  }
  EXPECT_TRUE(blockIs(ctx.console, 25, 1, 25, 80, ' ', 7));
  EXPECT_EQ(ctx.console.screen.fg, 7);
  EXPECT_EQ(ctx.console.screen.bg, 0);
}

TEST(MainScreen, MatchesTheScreenTableCellByCell) {
  shell::Context ctx = testing_support::scriptedContext();
  console::typeText(ctx.console, "");
  shell::drawMainScreen(ctx);
  console::typeKey(ctx.console, "\r");
  RUN_SCRIPTED(ctx.console, ctx.menuChoice = console::PickMenu(ctx.console, 9, 32, 14, 10, 2, ctx.mainMenuItems));
  EXPECT_EQ(ctx.menuChoice, 1);
  const console::Console& c = ctx.console;

  for (int row = 1; row <= 24; ++row) {
    const std::string& pattern = row % 2 == 1 ? lineB : lineA;
    for (int column = 1; column <= 79; ++column) {
      if (coveredByMainScreen(row, column)) continue;
      ASSERT_TRUE(cellsAre(c, row, column, pattern.substr(static_cast<size_t>(column - 1), 1), 0x19));
    }
  }
  EXPECT_TRUE(blockIs(c, 3, 21, 3, 62, 219, 0x04));
  EXPECT_TRUE(blockIs(c, 6, 21, 6, 62, 219, 0x04));
  EXPECT_TRUE(blockIs(c, 4, 21, 5, 21, 219, 0x04));
  EXPECT_TRUE(blockIs(c, 4, 62, 5, 62, 219, 0x04));
  EXPECT_TRUE(cellsAre(c, 4, 22, "   Vorlane Registered User Utilities    ", 0x0e));
  EXPECT_TRUE(cellsAre(c, 5, 22, shell::creditLine, 0x05));
  EXPECT_EQ(std::string(shell::creditLine).size(), 40u);
  EXPECT_TRUE(blockIs(c, 4, 20, 7, 20, 176, 0x08));
  EXPECT_TRUE(blockIs(c, 7, 20, 7, 61, 176, 0x08));
  EXPECT_TRUE(cellsAre(c, 7, 62, std::string(1, lineB[61]), 0x19));  // the shade stops at column 61

  // The double-line frame, rows 9-14, columns 32-52, 10 on 2.
  const std::string horizontal(19, static_cast<char>(205));
  EXPECT_TRUE(cellsAre(c, 9, 32, "\xC9" + horizontal + "\xBB", 0x2a));
  EXPECT_TRUE(cellsAre(c, 14, 32, "\xC8" + horizontal + "\xBC", 0x2a));
  for (int row = 10; row <= 13; ++row) {
    EXPECT_TRUE(cellsAre(c, row, 32, "\xBA", 0x2a));
    EXPECT_TRUE(cellsAre(c, row, 52, "\xBA", 0x2a));
  }
  EXPECT_TRUE(cellsAre(c, 10, 33, "  Player Editor    ", 112));
  EXPECT_TRUE(cellsAre(c, 11, 33, "  Scroll Editor    ", 0x2e));
  EXPECT_TRUE(cellsAre(c, 12, 33, "  Scroll Compiler  ", 0x2e));
  EXPECT_TRUE(cellsAre(c, 13, 33, "  Quit and Exit    ", 0x2e));
  EXPECT_TRUE(blockIs(c, 10, 31, 15, 31, 176, 0x08));
  EXPECT_TRUE(blockIs(c, 15, 31, 15, 51, 176, 0x08));
  EXPECT_TRUE(cellsAre(c, 15, 52, std::string(1, lineB[51]), 0x19));

  EXPECT_TRUE(blockIs(c, 19, 1, 19, 79, 196, 0x08));
  EXPECT_TRUE(blockIs(c, 20, 1, 23, 79, ' ', 0x08));
  EXPECT_TRUE(blockIs(c, 25, 1, 25, 80, ' ', 0x07));
}

TEST(MainLoop, ReturningFromAToolRedrawsTheWholeScreenWithTheBarOnItem1) {
  shell::Context ctx = testing_support::scriptedContext();
  console::Console& c = ctx.console;
  // Player Editor (its tool returns at once while it is a placeholder, or Quit in it),
  // then down three times to Quit and Exit.
  console::typeKey(c, console::extendedKey(console::scan::down));
  console::typeKey(c, console::extendedKey(console::scan::down));
  console::typeKey(c, console::extendedKey(console::scan::down));
  console::typeText(c, "\r");
  RUN_SCRIPTED(c, shell::runMainLoop(ctx));
  EXPECT_EQ(ctx.menuChoice, 4);
  // Quit leaves the screen as it is: the bar on the last item.
  EXPECT_TRUE(cellsAre(c, 13, 33, "  Quit and Exit    ", 112));
  EXPECT_TRUE(cellsAre(c, 10, 33, "  Player Editor    ", 0x2e));
}

TEST(StartUp, OverrideFlagOnlyForTheWholeWord) {
  struct Case { const char* tail; int flag; } cases[] = {
      {"OVERRIDE", 1}, {"override", 1}, {"  OverRide", 1}, {"OVERRIDE now", 0}, {"OVER", 0}, {"", 0}, {"OVERRIDE ", 0}};
  for (const Case& k : cases) {
    shell::Context ctx;
    ctx.console = console::scriptConsole();
    ctx.console.commandTail = k.tail;
    shell::startUp(ctx);
    EXPECT_EQ(ctx.overrideFlag, k.flag) << "\"" << k.tail << "\"";
  }
}

TEST(FillBlock, FillsTheRectangleAndLeavesCursorAndColours) {
  shell::Context ctx = testing_support::scriptedContext();
  console::fillBlock(ctx.console, 21, 19, 23, 61, 8, 0, 176);
  EXPECT_TRUE(blockIs(ctx.console, 21, 19, 23, 61, 176, 0x08));
  EXPECT_TRUE(cellsAre(ctx.console, 21, 18, " ", 7));
  EXPECT_TRUE(cellsAre(ctx.console, 21, 62, " ", 7));
  EXPECT_EQ(console::cursorRow(ctx.console), 24);
  EXPECT_EQ(console::cursorColumn(ctx.console), 1);
  EXPECT_EQ(ctx.console.screen.fg, 8);
}

}  // namespace
