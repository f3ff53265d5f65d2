// Edit: the clue chosen by number, its scroll shown blinking in its room picture (found
// through linkscrl.dat), then each of its four lines kept, blanked or replaced, and the
// record saved in place.
#include <cstdint>
#include <optional>
#include <string>

#include "common/text/numbers.h"
#include "common/text/text.h"
#include "compiler/link_file.h"
#include "console/drawing.h"
#include "console/edit_field.h"
#include "console/frame.h"
#include "console/picture_drawing.h"
#include "scrolls/clue_access.h"
#include "scrolls/clue_file.h"
#include "scrolls/scroll_editor.h"

namespace scrolls {

namespace {

using compiler::scrollSymbol;

std::string part(const std::string& line, size_t from, size_t count) {
  return from < line.size() ? line.substr(from, count) : std::string();
}

// A field of `width` blanks at the cursor in the current colours, the cursor back on its
// first cell, and what the operator types into it.
std::string askField(console::Console& c, size_t width) {
  std::string text(width, ' ');
  const int row = console::cursorRow(c);
  const int column = console::cursorColumn(c);
  console::writeText(c, text);
  console::moveCursor(c, row, column);
  return console::editField(c, text);
}

// A one-letter question at row 21, column 5, asked until the answer is empty, Y or N.
// True for yes; an empty answer takes the default.
bool askYesNo(console::Console& c, int promptFg, const std::string& prompt, bool defaultYes) {
  for (;;) {
    console::setColour(c, promptFg, 0);
    console::moveCursor(c, 21, 5);
    console::writeText(c, prompt);
    console::setColour(c, 15, 3);
    const std::string answer = common::upperCase(askField(c, 1));
    if (answer.empty()) return defaultYes;
    if (answer == "Y") return true;
    if (answer == "N") return false;
  }
}

// The prompt for the clue number; the record number chosen, or 0 when the entry is not a
// number from 1 to the count. `entry` receives the text as typed.
int chooseClue(console::Console& c, int count, std::string& entry) {
  console::moveCursor(c, 3, 42);
  console::setColour(c, 14, 6);
  console::writeLine(c, "          Edit Clue File Mode        ");
  console::moveCursor(c, 5, 43);
  console::setColour(c, 10, 0);
  console::writeText(c, "Edit which Clue (1-" + std::to_string(count) + ")");
  console::setColour(c, 7, 0);
  console::writeText(c, " ");
  console::setColour(c, 14, 6);
  entry = askField(c, 3);
  const double value = common::numberValue(entry);
  if (value > count || value <= 0) return 0;
  // An entry such as 0.4 is above 0 but rounds to 0: there is no record 0.
  return common::roundToInt16(value);
}

// The link line in its four colours and spelt out below, as the operator sees it when
// the room picture does not cover the panel.
void showLinkLine(console::Console& c, const LinkParts& link) {
  console::moveCursor(c, 14, 43);
  console::setColour(c, 8, 0);
  console::writeText(c, "Found Record in");
  console::setColour(c, 7, 0);
  console::writeText(c, " LINKSCRL.DAT: ");
  console::moveCursor(c, 16, 55);
  console::setColour(c, 12, 0);
  console::writeGlyphs(c, link.room);
  console::setColour(c, 9, 0);
  console::writeGlyphs(c, link.row);
  console::setColour(c, 10, 0);
  console::writeGlyphs(c, link.column);
  console::setColour(c, 14);
  console::writeGlyphsLine(c, link.clueNumber);
  const struct {
    int column;
    int fg;
    const char* label;
    const std::string& text;
  } fields[] = {{42, 12, "Room# ", link.room}, {54, 9, "Row ", link.row}, {63, 10, "Col ", link.column},
                {71, 14, "Clue# ", link.clueNumber}};
  for (const auto& field : fields) {
    console::moveCursor(c, 18, field.column);
    console::setColour(c, field.fg);
    console::writeText(c, field.label);
    console::writeGlyphsLine(c, field.text);
  }
}

void showNoLink(console::Console& c) {
  console::setColour(c, 12, 0);
  console::moveCursor(c, 15, 43);
  console::writeText(c, "Could not find a matching record");
  console::moveCursor(c, 16, 43);
  console::writeText(c, "in ");
  console::setColour(c, 15);
  console::writeText(c, "LINKSCRL.DAT!");
  console::setColour(c, 12, 0);
  console::writeLine(c, " Use a text editor");
  console::moveCursor(c, 17, 43);
  console::writeLine(c, "and add a record for this scroll.");
  console::moveCursor(c, 18, 43);
  console::writeLine(c, "Next Compile the scroll data file.");
}

// The room picture, then the scroll at its place made to blink. False when no scroll
// stands there: the operator has seen why, and the clue is not to be edited.
bool showScroll(console::Console& c, const LinkParts& link) {
  showLinkLine(c, link);
  console::moveCursor(c, 1, 1);
  // drawPictureFile refuses a name that is not a plain file of the game directory (a
  // hand-made room text such as "../"), which then counts as a missing picture.
  console::drawPictureFile(c, link.room + ".ans");
  const int row = common::roundToInt16(common::numberValue(link.row));
  const int column = common::roundToInt16(common::numberValue(link.column));
  const bool onScreen = row >= 1 && row <= 25 && column >= 1 && column <= 80;
  if (onScreen && console::cellChar(c, row, column) == scrollSymbol) {
    console::moveCursor(c, row, column);
    console::setColour(c, 30, 6);
    // Without a line end: on row 25 one would scroll the picture up and carry the mark
    // away from its place. Everything after moves the cursor first.
    console::writeText(c, std::string(1, static_cast<char>(scrollSymbol)));
    return true;
  }
  console::setColour(c, 14, 0);
  console::ErrorBeep(c);
  console::moveCursor(c, 11, 43);
  console::writeLine(c, "SORRY, There is no Scroll at");
  console::moveCursor(c, 12, 43);
  console::writeText(c, "       Coordinates [");
  console::writeGlyphs(c, link.row);
  console::writeText(c, ",");
  console::writeGlyphs(c, link.column);
  console::writeLine(c, "]");
  // A hand-made line can name a place off the screen: there is nowhere to mark.
  if (onScreen) {
    console::moveCursor(c, row, column);
    console::setColour(c, 17, 3);
    console::writeText(c, "X");  // no line end, as for the scroll
  }
  console::pause(c, 10);
  return false;
}

// Each line shown black on white and offered for typing over: Enter keeps it, /D blanks
// it, any other text replaces it.
void editLines(const ScrollEditor& ed) {
  console::Console& c = ed.console;
  console::moveCursor(c, 21, 1);
  console::setColour(c, 7, 0);
  console::writeLine(c, std::string(40, ' '));
  console::moveCursor(c, 23, 1);
  console::setColour(c, 9, 0);
  console::writeText(c, "/D");
  console::setColour(c, 8);
  console::writeText(c, " - DELETE line        <");
  console::setColour(c, 9);
  console::writeText(c, "CR");
  console::setColour(c, 8);
  console::writeLine(c, "> Skip Line ");
  std::string* lines[] = {&ed.clue.line1, &ed.clue.line2, &ed.clue.line3, &ed.clue.line4};
  std::string fresh[4];
  for (int k = 0; k < 4; ++k) {
    const int row = 16 + k;
    console::setColour(c, 0, 7);
    console::moveCursor(c, row, 1);
    console::writeGlyphsLine(c, *lines[k]);
    console::moveCursor(c, row, 1);
    std::string field(clueLineWidth, ' ');
    const std::string answer = console::editField(c, field);
    const std::string chosen = common::upperCase(answer) == "/D" ? std::string() : answer.empty() ? *lines[k] : answer;
    fresh[k] = fitClueLine(chosen);
    console::moveCursor(c, row, 1);
    console::writeGlyphsLine(c, fresh[k]);
  }
  for (int k = 0; k < 4; ++k) *lines[k] = fresh[k];
  showClueLines(ed);
}

}  // namespace

LinkParts splitLinkLine(const std::string& line) {
  return LinkParts{part(line, 0, 3), part(line, 3, 2), part(line, 5, 2), common::lastCharacters(line, 3)};
}

std::string linkKey(const std::string& entry) {
  const size_t start = entry.find_first_not_of(' ');
  return common::lastCharacters("000" + (start == std::string::npos ? std::string() : entry.substr(start)), 3);
}

void editClue(const ScrollEditor& ed) {
  console::Console& c = ed.console;
  ClueFile file;
  const int count = openClueFile(file);
  std::string entry;
  const int n = chooseClue(c, count, entry);
  if (n < 1) {
    closeClueFile(file);
    return;
  }
  if (!readCurrentClue(ed, file, n)) {
    closeClueFile(file);
    return;
  }
  const ClueRecord original = ed.clue;
  const std::optional<std::string> line = compiler::findLink(linkKey(entry));
  if (line && !showScroll(c, splitLinkLine(*line))) {
    closeClueFile(file);
    return;
  }
  if (!line) showNoLink(c);
  showClueLines(ed);
  if (!askYesNo(c, 1, "Edit this record <y/N> ", false)) {
    closeClueFile(file);
    return;
  }
  editLines(ed);
  // Only the lines the operator changed go onto the clue as the file holds it now; while a
  // game node keeps the record, the edit stays on the screen and the question comes again.
  while (askYesNo(c, 12, "SAVE this record <Y/n> ", true)) {
    console::Message message;
    const common::WriteOutcome outcome = writeCurrentClue(ed, file, n, &original, message);
    console::showMessage(c, message);
    if (outcome == common::WriteOutcome::Written) break;
  }
  closeClueFile(file);
}

}  // namespace scrolls
