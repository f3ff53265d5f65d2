// The Scroll Editor: its title screen and menu bar, and the three actions on clue.dat
// (Edit, Add, List). Every action opens the clue file when it needs it and closes it on
// every way out, so no file is open while the menu bar waits.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "scrolls/clue_record.h"

namespace scrolls {

// What the editor works on, all of it owned by the caller (the shell's context).
struct ScrollEditor {
  console::Console& console;  // the screen and keyboard
  ClueRecord& clue;           // the current clue
  int16_t& menuChoice;        // where every menu's result goes
  bool& toldWithoutLocks;     // the operator has been told that clue.dat takes no locks
                              // here (once a run)
};

// Entered from the main menu; returns to it when the operator quits the tool or declines
// to go on with Add.
void runScrollEditor(const ScrollEditor& ed);

// The title screen: the bar in column 41 and the frame of the right-hand panel.
void drawClueTitle(const ScrollEditor& ed);

// The current clue's four lines at rows 16-19, columns 1-40, yellow on brown.
void showClueLines(const ScrollEditor& ed);

// Edit: choose a clue, see its scroll in its room, replace its lines, save.
void editClue(const ScrollEditor& ed);

// Add: one new clue appended to the file. Returns false when the operator declined to go
// on, which leaves the scroll editor for the main menu.
bool addClue(const ScrollEditor& ed);

// List: every clue, one after another, with a pause after each.
void listClues(const ScrollEditor& ed);

// The parts of a link line, taken by position: room 1-3, row 4-5, column 6-7, clue
// number the last three characters. A hand-made line may be short: missing parts are
// empty.
struct LinkParts {
  std::string room;
  std::string row;
  std::string column;
  std::string clueNumber;
};
LinkParts splitLinkLine(const std::string& line);

// The link key of a clue entry: "000" and the entry without its leading blanks, of which
// the last three characters. Built from the text, so "7" and "007" give "007" and "4.6"
// gives "4.6".
std::string linkKey(const std::string& entry);

}  // namespace scrolls
