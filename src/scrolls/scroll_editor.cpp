// The Scroll Editor's menu loop, its title screen and the clue lines shown by Edit.
#include "scrolls/scroll_editor.h"

#include "console/menu_bar.h"

namespace scrolls {

void drawClueTitle(const ScrollEditor& ed) {
  console::Console& c = ed.console;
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

void showClueLines(const ScrollEditor& ed) {
  console::Console& c = ed.console;
  console::setColour(c, 14, 6);
  const std::string* lines[] = {&ed.clue.line1, &ed.clue.line2, &ed.clue.line3, &ed.clue.line4};
  // The lines are data from the file: every byte is shown as its character (a 7 among
  // them shows its glyph and rings nothing), here and wherever a clue is shown.
  for (int k = 0; k < 4; ++k) {
    console::moveCursor(c, 16 + k, 1);
    console::writeGlyphsLine(c, *lines[k]);
  }
}

void runScrollEditor(const ScrollEditor& ed) {
  for (;;) {
    drawClueTitle(ed);
    ed.menuChoice = console::MenuBar(ed.console, 21, 45, 5, 0, 3, "Edit Add List Quit");
    console::setColour(ed.console, 7, 0);
    switch (ed.menuChoice) {
      case 1: editClue(ed); break;
      case 2:
        if (!addClue(ed)) return;
        break;
      case 3: listClues(ed); break;
      default: return;
    }
  }
}

}  // namespace scrolls
