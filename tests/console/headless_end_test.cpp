// The headless end: the screen drawn in memory with no terminal, pauses over at once, and
// a wait for a key refused with NoKeyboard instead of a loop that never ends.
#include <gtest/gtest.h>

#include "console/pick_menu.h"
#include "console/picture_drawing.h"
#include "console/read_line.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"

namespace {

using testing_support::cellsAre;

shell::Context headlessContext() {
  shell::Context ctx;
  ctx.console = console::headlessConsole();
  shell::startUp(ctx);
  return ctx;
}

TEST(HeadlessEnd, DrawsTheMainScreenAndAPictureIntoTheCells) {
  shell::Context ctx = headlessContext();
  shell::drawMainScreen(ctx);
  EXPECT_TRUE(cellsAre(ctx.console, 4, 22, "   Vorlane Registered User Utilities    ", 14));
  EXPECT_TRUE(cellsAre(ctx.console, 5, 22, shell::creditLine, 5));

  console::clearScreen(ctx.console);
  console::drawPictureBytes(ctx.console, "\x1b[2;3H\x1b[1;33;46m\xf7\x07");
  EXPECT_TRUE(cellsAre(ctx.console, 2, 3, "\xf7", 0x3E));
  ASSERT_EQ(ctx.console.toneLog.size(), 1u);  // the picture's bell is logged, not rung anywhere
}

TEST(HeadlessEnd, APauseIsOverAtOnceAndLeavesNothingQueued) {
  shell::Context ctx = headlessContext();
  console::pause(ctx.console, 10);
  EXPECT_TRUE(ctx.console.keys.empty());
  EXPECT_EQ(console::pollKey(ctx.console), "");
}

// Every way the program can wait for the operator ends with NoKeyboard.
TEST(HeadlessEnd, EveryWaitForTheOperatorIsRefused) {
  shell::Context ctx = headlessContext();
  EXPECT_THROW(console::waitForKey(ctx.console), console::NoKeyboard);
  EXPECT_THROW(console::readLine(ctx.console, "Name", true), console::NoKeyboard);
  EXPECT_THROW(console::PickMenu(ctx.console, 9, 32, 14, 10, 2, ctx.mainMenuItems), console::NoKeyboard);
  EXPECT_THROW(shell::runMainLoop(ctx), console::NoKeyboard);
}

}  // namespace
