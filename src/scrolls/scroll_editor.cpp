// The Scroll Editor's menu loop, its title screen and the clue lines shown by Edit.
#include "scrolls/scroll_editor.h"

#include "console/menus.h"
#include "shell/context.h"

namespace scrolls {

void drawClueTitle(shell::Context& ctx) {
  console::Console& c = ctx.console;
  console::setColour(c, 8, 0);
  console::clearScreen(c);
  for (int row = 1; row <= 23; ++row) {
    console::moveCursor(c, row, 41);
    console::writeLine(c, std::string(1, static_cast<char>(222)));
  }
  console::moveCursor(c, 19, 42);
  console::writeLine(c, std::string(38, static_cast<char>(220)));
  console::moveCursor(c, 2, 42);
  console::writeLine(c, std::string(38, static_cast<char>(223)));
  console::setColour(c, 10, 0);
  console::moveCursor(c, 1, 43);
  console::writeLine(c, "VORLANE - Clue Maintanence  Vr 2.0 ");
}

void showClueLines(shell::Context& ctx) {
  console::Console& c = ctx.console;
  console::setColour(c, 14, 6);
  const std::string* lines[] = {&ctx.clue.line1, &ctx.clue.line2, &ctx.clue.line3, &ctx.clue.line4};
  // The lines are data from the file: every byte is shown as its character (a 7 among
  // them shows its glyph and rings nothing), here and wherever a clue is shown.
  for (int k = 0; k < 4; ++k) {
    console::moveCursor(c, 16 + k, 1);
    console::writeGlyphsLine(c, *lines[k]);
  }
}

void runScrollEditor(shell::Context& ctx) {
  for (;;) {
    drawClueTitle(ctx);
    ctx.menuChoice = console::MenuBar(ctx.console, 21, 45, 5, 0, 3, "Edit Add List Quit");
    console::setColour(ctx.console, 7, 0);
    switch (ctx.menuChoice) {
      case 1: editClue(ctx); break;
      case 2:
        if (!addClue(ctx)) return;
        break;
      case 3: listClues(ctx); break;
      default: return;
    }
  }
}

}  // namespace scrolls
