/*
 * Fills the context with its start values, then loops: draws the screen, takes a choice from the
 * menu and runs that editor or the compiler. startUp must come before runMainLoop, which offers
 * the item list it sets.
 */
#include "shell/main_menu.h"

#include "common/text/text.h"
#include "compiler/scroll_compiler.h"
#include "console/drawing.h"
#include "console/pick_menu.h"

namespace shell {

const char* const creditLine = "    Players, clues and scroll links     ";

namespace {

// 40 characters, like creditLine: written from column 22 it ends at 61, one short of the block's
// edge.
const char* const title = "   Vorlane Registered User Utilities    ";

}  // namespace

players::PlayerEditor playerEditor(Context& ctx) {
  return players::PlayerEditor{ctx.console, ctx.players, ctx.playerFileName, ctx.menuChoice};
}

scrolls::ScrollEditor scrollEditor(Context& ctx) {
  return scrolls::ScrollEditor{ctx.console, ctx.clue, ctx.menuChoice, ctx.cluesToldWithoutLocks};
}

void startUp(Context& ctx) {
  // The order is tied to the cases in runMainLoop: "Scroll Editor", second here, is choice 2.
  ctx.mainMenuItems = {"Player Editor", "Scroll Editor", "Scroll Compiler", "Quit and Exit"};
  ctx.playerFileName = "player.dat";
  ctx.menuChoice = 0;
  ctx.overrideFlag = common::upperCase(console::commandTail(ctx.console)) == "OVERRIDE" ? 1 : 0;
}

void drawMainScreen(Context& ctx) {
  console::Console& c = ctx.console;
  console::clearScreen(c);
  console::drawBackdrop(c, 9, 1);
  // Drawn first as a shadow: the block after it lies one row higher and one column further right,
  // leaving row 7 and column 20 showing.
  console::fillBlock(c, 4, 20, 7, 61, 8, 0, 176);
  console::fillBlock(c, 3, 21, 6, 62, 4, 0, 219);
  console::moveCursor(c, 4, 22);
  console::setColour(c, 14);
  console::writeLine(c, title);
  console::moveCursor(c, 5, 22);
  console::setColour(c, 5);
  console::writeLine(c, creditLine);
  console::setColour(c, 8, 0);
  console::moveCursor(c, 19, 1);
  console::writeLine(c, std::string(79, static_cast<char>(196)));
  for (int row = 0; row < 4; ++row) console::writeLine(c, std::string(79, ' '));
  // The menu's shadow, one row below and one column left of where runMainLoop puts the menu (9,
  // 32); move both together.
  console::fillBlock(c, 10, 31, 15, 51, 8, 0, 176);
}

void runMainLoop(Context& ctx) {
  for (;;) {
    drawMainScreen(ctx);
    ctx.menuChoice = console::PickMenu(ctx.console, 9, 32, 14, 10, 2, ctx.mainMenuItems);
    switch (ctx.menuChoice) {
      case 1: players::runPlayerEditor(playerEditor(ctx)); break;
      case 2: scrolls::runScrollEditor(scrollEditor(ctx)); break;
      case 3: compiler::runScrollCompiler(ctx.console); break;
      default: return;  // Quit and Exit: the screen stays as it is
    }
  }
}

}  // namespace shell
