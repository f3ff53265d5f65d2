// Add, which appends one clue typed line by line, and List, which shows every clue at
// the pace of its pauses.
#include <string>

#include "common/records/record_count.h"
#include "common/text/text.h"
#include "compiler/link_file.h"
#include "console/drawing.h"
#include "console/frame.h"
#include "console/read_line.h"
#include "scrolls/clue_access.h"
#include "scrolls/clue_file.h"
#include "scrolls/scroll_editor.h"

namespace scrolls {

namespace {

// The reminder that a clue shows only if some room picture holds a scroll for it.
void showAddNote(console::Console& c) {
  console::clearScreen(c);
  console::moveCursor(c, 5, 1);
  console::setColour(c, 9);
  console::writeLine(c, "Note:  You may add as many clues as you wish however note you must");
  console::writeText(c, "       have an equal number of scroll characters (");
  console::setColour(c, 14, 6);
  console::writeText(c, std::string(1, static_cast<char>(compiler::scrollSymbol)));
  console::setColour(c, 9, 0);
  console::writeLine(c, ") in your ANSI Room");
  console::writeLine(c, "       files (###.ans).  If you do not then none of the added clues");
  console::writeLine(c, "       will ever be displayed to the user!");
}

}  // namespace

bool addClue(const ScrollEditor& ed) {
  console::Console& c = ed.console;
  showAddNote(c);
  console::setColour(c, 3);
  console::moveCursor(c, 12, 20);
  if (common::upperCase(console::readLine(c, "Do you wish to continue (y/N)", true)) != "Y") return false;

  console::clearScreen(c);
  console::moveCursor(c, 1, 1);
  ClueFile file;
  const int count = openClueFile(file);
  console::writeText(c, "Number of records:");
  console::writeNumberLine(c, count);
  console::writeLine(c, "");
  console::writeLine(c, "       >" + std::string(clueLineWidth, ' ') + "<");
  if (count >= common::maxRecordCount) {
    // Record numbers are 16-bit: a full file takes no further clue.
    console::ErrorBeep(c);
    closeClueFile(file);
    return true;
  }

  const std::string first = console::readLine(c, "Line 1: ", false);
  // The way out: a first line starting with END (any case) adds nothing.
  if (common::upperCase(first.substr(0, 3)) == "END") {
    closeClueFile(file);
    return true;
  }
  ClueRecord clue;
  clue.line1 = fitClueLine(first);
  clue.line2 = fitClueLine(console::readLine(c, "Line 2: ", false));
  clue.line3 = fitClueLine(console::readLine(c, "Line 3: ", false));
  clue.line4 = fitClueLine(console::readLine(c, "Line 4: ", false));
  ed.clue = clue;
  for (const std::string* line : {&clue.line1, &clue.line2, &clue.line3, &clue.line4}) console::writeGlyphsLine(c, *line);
  // Added at the true end of the file, which may lie past the count shown above when the
  // game or another operator added clues meanwhile.
  console::Message message;
  writeCurrentClue(ed, file, count + 1, nullptr, message);
  closeClueFile(file);
  if (!message.text.empty()) {
    console::showMessage(c, message);
    console::pause(c, 3);
  }
  return true;
}

void listClues(const ScrollEditor& ed) {
  console::Console& c = ed.console;
  console::moveCursor(c, 12, 46);
  console::setColour(c, 7);
  console::writeText(c, "Hit");
  console::setColour(c, 11);
  console::writeText(c, " SHIFT KEY");
  console::setColour(c, 7);
  console::writeLine(c, " to scroll fast!");
  console::pause(c, 3);
  console::clearScreen(c);

  ClueFile file;
  const int count = openClueFile(file);
  for (int r = 1; r <= count; ++r) {
    // Its number first: on the screen while a node's lock on it is waited for.
    console::setColour(c, 15);
    console::writeText(c, "Record:");
    console::writeNumberLine(c, r);
    const bool read = readListedClue(c, file, r, ed.clue);
    console::setColour(c, 14);
    if (!read) {
      // A game node held it for the whole wait: the listing says so and goes on.
      console::setColour(c, 12);
      console::writeLine(c, "record " + std::to_string(r) + " is in use; try again");
    }
    for (const std::string* line : {&ed.clue.line1, &ed.clue.line2, &ed.clue.line3, &ed.clue.line4}) {
      if (read) console::writeGlyphsLine(c, *line);
    }
    console::writeLine(c, "");
    console::pause(c, 3);
  }
  closeClueFile(file);
  console::pause(c, 3);
}

}  // namespace scrolls
