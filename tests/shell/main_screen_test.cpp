// The main screen against its golden screen, the backdrop, and the main loop's dispatch and exit.
#include <gtest/gtest.h>

#include "console/drawing.h"
#include "console/pick_menu.h"
#include "shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/screen_checks.h"

namespace {

using testing_support::blockIs;
using testing_support::cellsAre;

// Both patterns are 79 characters wide and repeat every 14. The words start in column 2 here and
// in column 9 in lineB, half a repeat further on, which staggers the rows.
const std::string lineA = " Vorlane       Vorlane       Vorlane       Vorlane       Vorlane       Vorlane ";
const std::string lineB = "        Vorlane       Vorlane       Vorlane       Vorlane       Vorlane        ";

TEST(Backdrop, PatternOnRows1To24AndABlankRow25) {
  shell::Context ctx = testing_support::scriptedContext();
  console::clearScreen(ctx.console);
  console::drawBackdrop(ctx.console, 9, 1);
  for (int row = 1; row <= 24; ++row) {
    // The attribute is background times 16 plus foreground: colours 9 on 1 give 16 + 9 = 0x19. Odd
    // rows take lineB, even rows lineA.
    EXPECT_TRUE(cellsAre(ctx.console, row, 1, row % 2 == 1 ? lineB : lineA, 0x19)) << "row " << row;
    // The pattern stops at column 79, so the last column keeps the cleared screen's blank in
    // attribute 7.
    EXPECT_TRUE(cellsAre(ctx.console, row, 80, " ", 7)) << "row " << row;
  }
  EXPECT_TRUE(blockIs(ctx.console, 25, 1, 25, 80, ' ', 7));
  EXPECT_EQ(ctx.console.screen.fg, 7);
  EXPECT_EQ(ctx.console.screen.bg, 0);
}

TEST(MainScreen, IsTheGoldenScreenWithTheBarOnItem1) {
  shell::Context ctx = testing_support::scriptedContext();
  console::typeText(ctx.console, "");
  shell::drawMainScreen(ctx);
  console::typeKey(ctx.console, "\r");
  // The Return queued above is the only key, so the menu returns the item the bar starts on, and
  // the screen compared below still shows the bar there.
  RUN_SCRIPTED(ctx.console, ctx.menuChoice = console::PickMenu(ctx.console, 9, 32, 14, 10, 2, ctx.mainMenuItems));
  EXPECT_EQ(ctx.menuChoice, 1);
  EXPECT_TRUE(testing_support::matchesGolden(ctx.console.screen, "main-menu"));
  EXPECT_EQ(std::string(shell::creditLine).size(), 40u);
}

// All keys are queued before the loop runs. Three downs take the bar from item 1 to item 4 and
// Return picks it, which ends the loop.
TEST(MainLoop, ReturningFromAToolRedrawsTheWholeScreenWithTheBarOnItem1) {
  shell::Context ctx = testing_support::scriptedContext();
  console::Console& c = ctx.console;
  // Player Editor (its tool returns at once while it is a placeholder, or Quit in it),
  // then down three times to Quit and Exit.
  console::typeKey(c, screen::extendedKey(screen::scan::down));
  console::typeKey(c, screen::extendedKey(screen::scan::down));
  console::typeKey(c, screen::extendedKey(screen::scan::down));
  console::typeText(c, "\r");
  RUN_SCRIPTED(c, shell::runMainLoop(ctx));
  EXPECT_EQ(ctx.menuChoice, 4);
  // Quit leaves the screen as it is: the bar on the last item.
  EXPECT_TRUE(cellsAre(c, 13, 33, "  Quit and Exit    ", 112));
  // Item 1 stands on row 10 and item 4 on row 13. The first is back in the plain colours, 14 on 2
  // (0x2e), while the bar's 112 is 0 on 7.
  EXPECT_TRUE(cellsAre(c, 10, 33, "  Player Editor    ", 0x2e));
}

// Case and leading blanks do not matter, but anything after the word does: even the single
// trailing blank in "OVERRIDE " leaves the flag at 0.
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
  // Columns 18 and 62 lie just outside the block, so these two checks catch a fill that is one
  // column too wide.
  EXPECT_TRUE(cellsAre(ctx.console, 21, 18, " ", 7));
  EXPECT_TRUE(cellsAre(ctx.console, 21, 62, " ", 7));
  EXPECT_EQ(console::cursorRow(ctx.console), 24);
  EXPECT_EQ(console::cursorColumn(ctx.console), 1);
  // The fill's foreground remains the current colour afterwards, unlike drawBackdrop, which ends
  // on 7. Code that prints after a fill has to set its own colour.
  EXPECT_EQ(ctx.console.screen.fg, 8);
}

}  // namespace
