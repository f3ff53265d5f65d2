#include "shell/main_menu.h"

#include "common/text.h"
#include "compiler/scroll_compiler.h"
#include "console/menus.h"
#include "players/player_editor.h"
#include "scrolls/scroll_editor.h"

namespace shell {

const char* const creditLine = "    Players, clues and scroll links     ";

namespace {

const char* const backdropLineA =
    " Vorlane       Vorlane       Vorlane       Vorlane       Vorlane       Vorlane ";
const char* const backdropLineB =
    "        Vorlane       Vorlane       Vorlane       Vorlane       Vorlane        ";
const char* const title = "   Vorlane Registered User Utilities    ";

}  // namespace

void fillBlock(Context& ctx, int top, int left, int bottom, int right, int fg, int bg, uint8_t code) {
  console::Console& c = ctx.console;
  console::setColour(c, fg, bg);
  for (int row = top; row <= bottom; ++row) {
    console::moveCursor(c, row, left);
    console::writeLine(c, std::string(static_cast<size_t>(right - left + 1), static_cast<char>(code)));
  }
}

void drawBackdrop(Context& ctx, int fg, int bg) {
  console::Console& c = ctx.console;
  console::moveCursor(c, 1, 1);
  console::setColour(c, fg, bg);
  for (int pair = 0; pair < 12; ++pair) {
    console::writeLine(c, backdropLineA);
    console::writeLine(c, backdropLineB);
  }
  console::writeText(c, backdropLineA);
  console::setColour(c, 7, 0);
  // A blank into column 80 of row 25 and a line end there: the screen scrolls up once, so
  // line B lands on the odd rows and row 25 comes in blank.
  console::writeLine(c, " ");
  console::setColour(c, 7, 0);
}

void startUp(Context& ctx) {
  ctx.mainMenuItems = {"Player Editor", "Scroll Editor", "Scroll Compiler", "Quit and Exit"};
  ctx.playerFileName = "player.dat";
  ctx.menuChoice = 0;
  ctx.overrideFlag = common::upperCase(console::commandTail(ctx.console)) == "OVERRIDE" ? 1 : 0;
}

void drawMainScreen(Context& ctx) {
  console::Console& c = ctx.console;
  console::clearScreen(c);
  drawBackdrop(ctx, 9, 1);
  fillBlock(ctx, 4, 20, 7, 61, 8, 0, 176);
  fillBlock(ctx, 3, 21, 6, 62, 4, 0, 219);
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
  fillBlock(ctx, 10, 31, 15, 51, 8, 0, 176);
}

void runMainLoop(Context& ctx) {
  for (;;) {
    drawMainScreen(ctx);
    ctx.menuChoice = console::PickMenu(ctx.console, 9, 32, 14, 10, 2, ctx.mainMenuItems);
    switch (ctx.menuChoice) {
      case 1: players::runPlayerEditor(ctx); break;
      case 2: scrolls::runScrollEditor(ctx); break;
      case 3: compiler::runScrollCompiler(ctx); break;
      default: return;  // Quit and Exit: the screen stays as it is
    }
  }
}

}  // namespace shell
